#pragma once
// Creating and destroying windows, with the handheld's message order:
// WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE and, for a window created
// visible, what showing it sends; at destruction WM_DESTROY to the window
// and then its children (parents first), WM_NCDESTROY to the children and
// then the window (children first). Owned windows go before their owner.

#include "platform/WindowTypes.h"
#include "window/WindowManager.h"

namespace platform {

struct CreateRequest {
  DWORD exStyle = 0;
  LPCWSTR className = nullptr;
  LPCWSTR windowName = nullptr;
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  HWND parent = nullptr;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  LPVOID param = nullptr;
};

class WindowLifecycle {
 public:
  using Lock = WindowManager::Lock;

  explicit WindowLifecycle(WindowManager& manager) : manager_(manager) {}

  // The calls of the API; they take the lock themselves.
  HWND Create(const CreateRequest& request);
  bool Destroy(HWND window);

  // With the lock held: removes a window and its descendants without a
  // message, as when their thread has ended.
  void TearDown(Window& window);

  // The rectangle CW_USEDEFAULT gives a top-level window: the full screen
  // width below the title bar, down to the bottom of the screen.
  static RECT DefaultRect(const ScreenInfo& screen);

 private:
  void DestroyTree(Lock& lock, const std::shared_ptr<Window>& window);
  void SendDestroy(Lock& lock, const std::shared_ptr<Window>& window);
  void Finish(Lock& lock, const std::shared_ptr<Window>& window);
  // Takes a window out of the tree, its queue and the table.
  void Unlink(Window& window);

  WindowManager& manager_;
};

}  // namespace platform
