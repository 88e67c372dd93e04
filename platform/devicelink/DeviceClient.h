#pragma once
// The window back end of a process that runs under the device: its
// top-level windows are registered with the device over the device's
// socket, their pixels are shared with it, and queries, messages to other
// processes' windows, pen and keys travel over the same connection.
//
// Three threads serve the connection: a reader that takes every frame off
// the socket and hands answers to the threads waiting for them, a
// dispatcher that delivers input and posted messages in order, and a sender
// that delivers messages other processes send (they wait for a window
// procedure, so they must not hold the other two up). Requests wait for
// their answer at most their own time-out plus a margin, so a device that
// stops answering never hangs a program for good.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "devicelink/LinkChannel.h"
#include "window/WindowBackend.h"

namespace platform {

class DeviceClient final : public WindowBackend {
 public:
  // The environment variable that names the device's socket.
  static constexpr const char* kSocketVariable = "VOLTORA_DEVICE";

  // What a broken connection (the device died, stopped, or dropped this
  // process) does to the process. A program ends: it is part of its device
  // and has no screen and no input without it; a line on stderr says why,
  // and the exit code is kLostExitCode. A connection the process closes
  // itself ends nothing.
  enum class OnLoss { Stay, EndProcess };
  static constexpr int kLostExitCode = 1;

  // Connects to the device listening at socketPath and introduces this
  // process; fails when nothing answers there.
  static Result<std::shared_ptr<DeviceClient>> Connect(const std::string& socketPath, OnLoss onLoss = OnLoss::Stay);
  ~DeviceClient() override;

  // False once the device went away.
  bool Connected() const;

  // WindowBackend.
  void Connect(BackendEvents* events) override;
  ScreenInfo Screen() override;
  HandleSource& Handles() override { return handles_; }
  void TopLevelCreated(const TopLevelInfo& info) override;
  void TopLevelChanged(const TopLevelInfo& info) override;
  void TopLevelDestroyed(WindowId window) override;
  void Restack(WindowId window, ZPlace place, WindowId after) override;
  void SetForeground(WindowId window, bool withOwnedPopups) override;
  void CaptureChanged(WindowId window) override;
  void SetBusy(bool busy) override;
  void WatchTitles(bool watch) override;
  void Beep(UINT type) override;
  std::shared_ptr<Surface> CreateSurface(WindowId window, int width, int height) override;
  void Present(WindowId window, const RECT& dirty) override;
  std::vector<WindowId> TopLevelOrder() override;
  std::optional<TopLevelInfo> Describe(WindowId window) override;
  WindowId TopLevelAt(POINT screen) override;
  WindowId Find(std::optional<std::u16string_view> className, std::optional<std::u16string_view> title) override;
  WindowId Foreground() override;
  WindowId NextToActivate(WindowId preferred) override;
  bool PostForeign(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) override;
  std::optional<LRESULT> SendForeign(WindowId window, UINT message, WPARAM wParam, LPARAM lParam,
                                     std::uint32_t timeoutMs) override;
  UINT RegisterMessageName(std::u16string_view name) override;
  void InjectKey(BYTE virtualKey, bool down) override;
  DWORD RegisterHotKey(WindowId window, int id, UINT modifiers, UINT virtualKey) override;
  bool UnregisterHotKey(WindowId window, int id) override;
  bool LendHotKey(UINT modifiers, UINT virtualKey) override;
  void ForgetHotKeys(WindowId window) override;
  bool Reboot() override;

  // Processes, which the device starts and reaps so that every process of
  // the device is in its one table. ERROR_GEN_FAILURE when the device does
  // not answer; otherwise the error the device reports.
  struct ProcessState {
    std::uint32_t processId = 0;
    bool running = false;
    std::uint32_t exitCode = 0;
    std::u16string devicePath;
  };
  Result<ProcessState> StartProcess(std::u16string_view devicePath, std::u16string_view commandLine);
  Result<ProcessState> QueryProcess(std::uint32_t processId);
  Result<void> KillProcess(std::uint32_t processId, std::uint32_t exitCode);

  // Device-wide named events (see device/DeviceEvents.h). The memory is the
  // event's shared state word. Errors: the device's, ERROR_GEN_FAILURE when
  // it does not answer or sends no memory.
  struct SharedEvent {
    std::uint32_t id = 0;
    bool existed = false;
    bool manualReset = false;
    UniqueFd memory;
  };
  Result<SharedEvent> OpenEvent(std::u16string_view name, bool create, bool manualReset, bool initialState);
  void EventChanged(std::uint32_t id, std::uint32_t action);
  void CloseEvent(std::uint32_t id);
  // Called on the dispatcher thread when another process set or pulsed an
  // event this one holds.
  void OnEventWake(std::function<void(std::uint32_t id, std::uint32_t action)> handler);

 private:
  // Window numbers in blocks the device hands out.
  class DeviceHandles final : public HandleSource {
   public:
    explicit DeviceHandles(DeviceClient& client) : client_(client) {}
    Result<HandleBlock> NextBlock() override;
    void Give(HandleBlock block);

   private:
    DeviceClient& client_;
    std::mutex lock_;
    std::optional<HandleBlock> first_;
  };

  explicit DeviceClient(link::LinkChannel channel);
  // Sends a request and waits for the device's answer; nothing when the
  // device is gone or did not answer within waitMs.
  std::optional<link::Message> Request(const link::Message& message, std::uint32_t waitMs, UniqueFd* fd = nullptr);
  void Notify(const link::Message& message, int fd = -1);
  void ReadLoop();
  void DispatchLoop();
  void SendLoop();
  void Disconnected();
  BackendEvents* Events();
  link::WindowState StateOf(const TopLevelInfo& info, bool created) const;

  link::LinkChannel channel_;
  DeviceHandles handles_{*this};
  std::atomic<std::uint32_t> nextSerial_{1};
  OnLoss onLoss_ = OnLoss::Stay;

  mutable std::mutex lock_;
  std::condition_variable changed_;
  bool connected_ = true;
  bool stopping_ = false;
  BackendEvents* events_ = nullptr;
  ScreenInfo screen_;
  std::map<std::uint32_t, link::Message> answers_;
  std::map<std::uint32_t, UniqueFd> answerFds_;  // descriptors that came with answers
  std::function<void(std::uint32_t, std::uint32_t)> eventWake_;
  std::deque<link::Message> inbox_;      // input, foreground, titles, screen, posted messages
  std::deque<link::DeliverSend> sends_;  // messages sent from other processes

  std::thread reader_;
  std::thread dispatcher_;
  std::thread sender_;
};

// The back end a process starts with: the device named by $VOLTORA_DEVICE
// when it is set and answers (a line on stderr says so when it does not),
// else a screen of its own. A process on the device ends when it loses the
// device (OnLoss::EndProcess).
std::shared_ptr<WindowBackend> StartingBackend();

}  // namespace platform
