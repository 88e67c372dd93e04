#pragma once
// The window manager of this process: one engine behind every window call.
// It owns the windows, the classes, the thread queues and the back end, and
// one lock guards all of them. The lock is never held while a window
// procedure, timer callback or enumeration callback runs: the parts that
// call out release it and look everything up again afterwards, because the
// callee may have destroyed anything.
//
// The parts of the engine (messages, creation, placement, activation,
// input, painting) are separate classes that share this state.

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Result.h"
#include "window/HandleSource.h"
#include "window/NonClient.h"
#include "window/Window.h"
#include "window/WindowBackend.h"
#include "window/WindowClass.h"

namespace platform {

class Activation;
class InputRouter;
class MessageQueue;
class MessageRouter;
class PaintEngine;
class ShellHooks;
class WindowLifecycle;
class WindowPlacement;

// Pen and key state of this process, shared by all its threads.
struct InputState {
  WindowId foreground = kNoWindow;  // the device's foreground window as last known
  WindowId capture = kNoWindow;     // the window of this process holding pen capture
  std::array<BYTE, 256> keys{};     // 0x80 down, 0x01 toggled
  POINT pen{0, 0};                  // the last pen position, screen coordinates
  HCURSOR cursor = nullptr;         // the cursor SetCursor set last
  // The foreground window went away; the next one is chosen once the
  // operation that removed it has released the lock. preferred is the owner
  // of the window that went.
  bool successorNeeded = false;
  WindowId preferredSuccessor = kNoWindow;
  // The last pen-down, to recognise a double tap.
  WindowId lastDownWindow = kNoWindow;
  std::uint64_t lastDownTime = 0;
  POINT lastDown{0, 0};
  // Windows of this process that registered hot keys; the back end hears
  // when one of them is destroyed.
  std::unordered_set<WindowId> hotKeyWindows;
};

class WindowManager {
 public:
  using Lock = std::unique_lock<std::mutex>;

  // The engine of this process, created on first use with the standalone
  // back end. It is never destroyed, since threads may still end (and tear
  // their windows down) while the process exits.
  static WindowManager& Instance();

  Lock Acquire() { return Lock(mutex_); }

  // Makes backend the back end from now on and returns the previous one.
  // Windows made with the previous back end should be destroyed first; tests
  // use this to start each case with a fresh screen.
  std::shared_ptr<WindowBackend> UseBackend(std::shared_ptr<WindowBackend> backend);
  // The back end, for calls made without the lock.
  std::shared_ptr<WindowBackend> Backend();

  // Everything below needs the lock held.
  WindowBackend& BackendLocked() { return *backend_; }
  const ScreenInfo& Screen() const { return screen_; }
  void SetScreen(const ScreenInfo& screen) { screen_ = screen; }
  FrameMetrics Metrics() const;

  // A live window of this process (created and not yet destroyed).
  std::shared_ptr<Window> Find(WindowId id) const;
  std::shared_ptr<Window> Find(HWND window) const { return Find(ToId(window)); }
  Result<WindowId> NewWindowId();
  void AddWindow(const std::shared_ptr<Window>& window);
  void RemoveWindow(WindowId id);
  // This process's top-level windows, oldest first.
  const std::vector<Window*>& TopLevels() const { return topLevels_; }
  ClassTable& Classes() { return classes_; }
  InputState& Input() { return input_; }

  // The calling thread's queue, made and registered on first use.
  std::shared_ptr<MessageQueue> CurrentQueue();
  // The queue of a thread of this process; null when the thread has none.
  std::shared_ptr<MessageQueue> QueueOf(DWORD threadId) const;
  std::vector<std::shared_ptr<MessageQueue>> Queues() const;

  // What the back end is told about a top-level window.
  TopLevelInfo Describe(const Window& topLevel) const;
  // Tells the back end a top-level window's new state (nothing for a child).
  void Announce(const Window& window);

  MessageRouter& Router() { return *router_; }
  WindowLifecycle& Lifecycle() { return *lifecycle_; }
  WindowPlacement& Placement() { return *placement_; }
  Activation& Focus() { return *activation_; }
  InputRouter& Events() { return *inputRouter_; }
  PaintEngine& Painter() { return *painter_; }
  ShellHooks& Hooks() { return *shellHooks_; }

  // The calling thread has ended: its windows go without messages, and
  // whoever waits for it is answered.
  void EndThread(const std::shared_ptr<MessageQueue>& queue);

 private:
  WindowManager();
  ~WindowManager();
  void ReleaseThread(const std::shared_ptr<MessageQueue>& queue);

  mutable std::mutex mutex_;
  std::shared_ptr<WindowBackend> backend_;
  ScreenInfo screen_;
  HandleAllocator handles_;
  ClassTable classes_;
  std::unordered_map<WindowId, std::shared_ptr<Window>> windows_;
  std::vector<Window*> topLevels_;
  std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues_;
  InputState input_;

  std::unique_ptr<MessageRouter> router_;
  std::unique_ptr<WindowLifecycle> lifecycle_;
  std::unique_ptr<WindowPlacement> placement_;
  std::unique_ptr<Activation> activation_;
  std::unique_ptr<InputRouter> inputRouter_;
  std::unique_ptr<PaintEngine> painter_;
  std::unique_ptr<ShellHooks> shellHooks_;
};

// The Linux thread id, the handheld's thread id of the calling thread.
DWORD CurrentThreadId();

// The window manager of this process, as the API calls name it.
inline WindowManager& Engine() { return WindowManager::Instance(); }

}  // namespace platform
