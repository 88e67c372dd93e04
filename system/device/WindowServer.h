#pragma once
// The device's window server: the top-level windows of every client process
// in one z-order, the foreground window and pen capture, the screen they are
// composed onto, and the routes of input and of messages between processes.
//
// It is a set of services behind one client session. Each frame a client
// sends passes the session's rules (ClientSession.h) and goes to the one
// service that handles its message: windows and surfaces (WindowService),
// input (InputService, with the device-wide InputPolicy), messages between
// processes (MessageService), processes (ProcessService), named events
// (EventService), hot keys (HotKeyService) and the welcome and soft reset
// (SystemService). The window server itself keeps the connections, composes
// the screen and drops the clients that must go.
//
// Clients are distrusted: every number, size and text a client sends is
// checked (a window must lie in one of the client's blocks of numbers, a
// surface must be sealed shared memory of a sane size), and a client that
// breaks the protocol, or lets its frames pile up unread, is dropped with a
// line in the log and its process is ended. Nothing a client does makes the
// server wait: frames to clients are queued without blocking, and a send to
// another process's window has a deadline.
//
// Thread-safe: the device's loop thread feeds it the clients' frames, the
// control API's threads inject input and read the screen; one lock guards
// the server and every service, and nothing waits while holding it.

#include <poll.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/ClientSession.h"
#include "device/FrameDamage.h"
#include "device/ProcessLauncher.h"
#include "device/ServerState.h"
#include "gdi/Surface.h"

namespace platform::device {

// One line of `voltora windows`.
struct WindowRow {
  WindowId id = kNoWindow;
  std::uint32_t processId = 0;
  std::u16string className;
  std::u16string title;
  RECT rect{0, 0, 0, 0};
  bool visible = false;
  bool foreground = false;
};

// A copy of the screen, or of the part of it at left,top, as it was
// composed.
struct Snapshot {
  std::uint64_t frame = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top-down rows, 3 bytes a pixel
  int left = 0;
  int top = 0;
  int screenWidth = 0;
  int screenHeight = 0;
};

class WindowServer {
 public:
  explicit WindowServer(ScreenInfo screen);
  ~WindowServer();

  // The device's process table, which answers the clients' process
  // requests; without one they are refused. Set before clients connect.
  void UseLauncher(ProcessLauncher* launcher) { processes_.UseLauncher(launcher); }

  // ---- Connections (the loop thread) ----
  // A new client connection; its peer credentials name its process.
  void Accept(UniqueFd socket);
  // The descriptors to poll, with the events each waits for.
  std::vector<pollfd> PollSet();
  // What poll reported for a client's descriptor.
  void Service(int fd, short events);
  // Milliseconds until the next send times out, -1 for none.
  int MillisecondsToDeadline();
  // Answers the sends whose time ran out.
  void ExpireSends();
  // Closes every connection (the device is stopping) and wakes the frame
  // waiters for good.
  void Shutdown();

  // ---- Input and the screen (any thread) ----
  void Pen(PenAction action, POINT point);
  void Key(BYTE virtualKey, bool down);
  void Rotate();
  // Turns the display off or on; while it is off the screen is dark and the
  // next tap or key only turns it on (DisplayPower.h).
  bool TogglePower();
  bool DisplayOn() const;
  ScreenInfo Screen() const;
  std::vector<WindowRow> Windows() const;
  Snapshot Capture() const;
  // The part of the newest frame that changed after frame `shown`
  // (FrameDamage.h): empty when nothing did, the whole screen when `shown`
  // is 0 or too old.
  Snapshot CaptureSince(std::uint64_t shown) const;
  // Waits until a frame newer than `after` is composed or NotifyViewers is
  // called, at most timeoutMs (real time); returns the newest frame number,
  // or 0 once shut down.
  std::uint64_t WaitForFrame(std::uint64_t after, int timeoutMs);
  // Connections open now, for tests and the log.
  std::size_t ClientCount() const;
  // Wakes the frame waiters without a new frame: something else the viewers
  // show (the backlight) changed.
  void NotifyViewers();

  // ---- The device's own waits (any thread) ----
  // EventService::Watch under the server's lock.
  Result<int> WatchEvent(const std::u16string& name, EventService::Wake wake);

  // ---- Soft reset (the loop thread) ----
  // True once, after a client asked for a soft reset.
  bool TakeRebootRequest();
  // Closes every connection and forgets every hot key; the display comes on.
  // Returns the pidfds of the clients' processes, for the device to end
  // them.
  std::vector<UniqueFd> Reset();

 private:
  using Lock = std::unique_lock<std::mutex>;

  ClientConnection* ClientByFd(int fd);
  void Receive(ClientConnection& client);
  // Forgets a client; with endProcess (the device dropped it) it also ends
  // the client's process when the device started it.
  void Drop(std::uint32_t clientId, const std::string& why, bool endProcess);
  void DropBroken();
  // Composes what changed and wakes the frame waiters; with the lock held.
  void Publish();

  mutable std::mutex lock_;
  std::condition_variable framed_;
  bool shutDown_ = false;
  std::shared_ptr<Surface> frame_;
  FrameDamage composed_;
  std::uint64_t frameNumber_ = 1;
  std::uint64_t notices_ = 0;

  ServerState state_;
  WindowService windows_{state_};
  InputService input_{state_};
  MessageService messages_{state_};
  ProcessService processes_;
  EventService events_{state_};
  HotKeyService hotKeys_{state_};
  SystemService system_{state_};
  ClientSession session_{Services{windows_, input_, messages_, processes_, events_, hotKeys_, system_}};
};

}  // namespace platform::device
