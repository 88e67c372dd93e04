#pragma once
// The device's window server: the top-level windows of every client process
// in one z-order, the foreground window and pen capture, the screen they are
// composed onto, and the routes of input and of messages between processes.
//
// Clients are distrusted: every number, size and text a client sends is
// checked (a window must lie in one of the client's blocks of numbers, a
// surface must be sealed shared memory of a sane size), and a client that
// breaks the protocol, or lets its frames pile up unread, is dropped with a
// line in the log and its process is ended. Nothing a client
// does makes the server wait: frames to clients are queued without
// blocking, and a send to another process's window has a deadline.
//
// Thread-safe: the device's loop thread feeds it the clients' frames, the
// control API's threads inject input and read the screen; one lock guards
// everything and nothing waits while holding it.

#include <poll.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "device/ClientConnection.h"
#include "device/DeviceEvents.h"
#include "device/FrameDamage.h"
#include "device/ProcessLauncher.h"
#include "gdi/Surface.h"
#include "window/DisplayPower.h"
#include "window/HotKeyTable.h"
#include "window/TopLevelStack.h"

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
  // The blocks of window numbers handed to clients.
  static constexpr std::uint32_t kBlockSize = 256;

  explicit WindowServer(ScreenInfo screen);
  ~WindowServer();

  // The device's process table, which answers the clients' process
  // requests; without one they are refused. Set before clients connect.
  void UseLauncher(ProcessLauncher* launcher) { launcher_ = launcher; }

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
  // Waits until a frame newer than `after` is composed, at most timeoutMs
  // (real time); returns the newest frame number, or 0 once shut down.
  std::uint64_t WaitForFrame(std::uint64_t after, int timeoutMs);
  // Connections open now, for tests and the log.
  std::size_t ClientCount() const;

  // ---- Soft reset (the loop thread) ----
  // True once, after a client asked for a soft reset.
  bool TakeRebootRequest();
  // Closes every connection and forgets every hot key; the display comes on.
  // Returns the pidfds of the clients' processes, for the device to end
  // them.
  std::vector<UniqueFd> Reset();

 private:
  using Lock = std::unique_lock<std::mutex>;
  struct PendingSend {
    std::uint32_t sender = 0;  // connection id
    std::uint32_t serial = 0;
    std::uint32_t target = 0;
    std::uint64_t deadline = 0;  // device ticks
  };

  ClientConnection* ClientById(std::uint32_t id);
  ClientConnection* ClientByFd(int fd);
  // The connection whose blocks hold the number, null when none does.
  ClientConnection* OwnerOfNumber(WindowId window);
  ClientConnection* OwnerOfWindow(WindowId window);
  bool OwnsNumber(const ClientConnection& client, WindowId window) const;

  void Receive(ClientConnection& client);
  void Handle(ClientConnection& client, std::uint32_t serial, link::Message& message, UniqueFd fd);
  // Forgets a client; with endProcess (the device dropped it) it also ends
  // the client's process when the device started it.
  void Drop(std::uint32_t clientId, const std::string& why, bool endProcess);
  void DropBroken();

  // Handlers, each with the lock held; a violation breaks the client.
  void OnHello(ClientConnection& client, std::uint32_t serial, const link::Hello& hello);
  void OnWindowState(ClientConnection& client, const link::WindowState& state);
  void OnWindowGone(ClientConnection& client, WindowId window);
  void OnRestack(ClientConnection& client, const link::Restack& restack);
  void OnSetForeground(ClientConnection& client, const link::SetForeground& request);
  void OnAttach(ClientConnection& client, const link::AttachSurface& attach, UniqueFd fd);
  void OnPresent(ClientConnection& client, const link::Present& present);
  void OnPost(ClientConnection& client, std::uint32_t serial, const link::PostTo& post);
  void OnSend(ClientConnection& client, std::uint32_t serial, const link::SendTo& send);
  void OnSendDone(ClientConnection& client, const link::SendDone& done);
  void OnHotKeyRegister(ClientConnection& client, std::uint32_t serial, const link::HotKeyRegister& request);
  void OnHotKeyUnregister(ClientConnection& client, std::uint32_t serial, const link::HotKeyUnregister& request);
  link::WindowState Describe(WindowId window) const;
  // Process requests (ProcessRequests.cpp).
  void OnProcessStart(ClientConnection& client, std::uint32_t serial, const link::ProcessStart& start);
  void OnProcessQuery(ClientConnection& client, std::uint32_t serial, const link::ProcessQuery& query);
  void OnProcessKill(ClientConnection& client, std::uint32_t serial, const link::ProcessKill& kill);
  // Named events (EventRequests.cpp).
  void OnEventOpen(ClientConnection& client, std::uint32_t serial, const link::EventOpen& open);
  void OnEventChanged(ClientConnection& client, const link::EventChanged& changed);

  std::optional<HandleBlock> NewBlock(ClientConnection& client);
  // Makes window the foreground one and tells every client but `except`.
  void ChangeForeground(WindowId window, bool byPen, std::uint32_t except);
  // TitleEvent{window} to the clients that watch titles, except one.
  void AnnounceTitle(WindowId window, std::uint32_t except);
  void Damage(const RECT& area);
  // Composes what changed and wakes the frame waiters; with the lock held.
  void Publish();
  void KeyLocked(BYTE virtualKey, bool down);
  // The whole screen is composed again when the display was switched.
  void AfterPowerChange(bool wasOn);

  mutable std::mutex lock_;
  std::condition_variable framed_;
  bool shutDown_ = false;

  ScreenInfo screen_;
  std::shared_ptr<Surface> frame_;
  RECT damage_{0, 0, 0, 0};
  FrameDamage composed_;
  std::uint64_t frameNumber_ = 1;
  DisplayPower power_;
  bool busy_ = false;
  HotKeyTable hotKeys_;
  bool rebootRequested_ = false;

  std::map<std::uint32_t, std::unique_ptr<ClientConnection>> clients_;
  std::uint32_t nextClientId_ = 1;
  std::unordered_map<std::uint32_t, std::uint32_t> blockOwners_;  // block index → connection id
  std::uint32_t nextBlock_ = 0;
  std::unordered_map<WindowId, std::uint32_t> windowOwners_;  // top-level window → connection id
  TopLevelStack stack_;
  WindowId foreground_ = kNoWindow;
  WindowId capture_ = kNoWindow;
  std::uint32_t penClient_ = 0;                 // who got the last pen-down, for its moves and up
  std::map<std::uint32_t, PendingSend> sends_;  // by ticket
  std::uint32_t nextTicket_ = 1;
  std::unordered_map<std::u16string, UINT> messageNames_;
  UINT nextMessageName_ = 0xC000;
  ProcessLauncher* launcher_ = nullptr;
  DeviceEvents events_;
};

}  // namespace platform::device
