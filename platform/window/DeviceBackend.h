#pragma once
// The window back end of a process that runs under the device: its
// top-level windows are registered with the device over the process's link
// connection (devicelink/LinkConnection.h), their pixels are shared with
// it, and queries, messages to other processes' windows, pen and keys
// travel over that connection. Input, focus, titles, screen changes and
// posted messages arrive in order on the connection's dispatcher; messages
// other processes send arrive on a thread of their own, since they wait
// for a window procedure.

#include <memory>
#include <mutex>

#include "devicelink/LinkConnection.h"
#include "window/WindowBackend.h"

namespace platform {

class DeviceBackend final : public WindowBackend {
 public:
  // Takes the screen and the first window numbers from the connection's
  // welcome and installs that screen as the GDI's.
  explicit DeviceBackend(std::shared_ptr<link::LinkConnection> connection);
  ~DeviceBackend() override;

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

 private:
  // Window numbers in blocks the device hands out, the first from its
  // welcome.
  class DeviceHandles final : public HandleSource {
   public:
    DeviceHandles(link::LinkConnection& connection, HandleBlock first) : connection_(connection), first_(first) {}
    Result<HandleBlock> NextBlock() override;

   private:
    link::LinkConnection& connection_;
    std::mutex lock_;
    std::optional<HandleBlock> first_;
  };

  void Subscribe();
  BackendEvents* Events();
  link::WindowState StateOf(const TopLevelInfo& info, bool created) const;
  // A query of the device's windows; kNoWindow when it does not answer.
  template <class Query>
  WindowId AskWindow(const Query& query);
  // A request answered by Outcome; false when it does not answer or says no.
  template <class Request>
  bool AskOk(const Request& request);

  std::shared_ptr<link::LinkConnection> connection_;
  DeviceHandles handles_;
  mutable std::mutex lock_;
  BackendEvents* events_ = nullptr;
  ScreenInfo screen_;
};

}  // namespace platform
