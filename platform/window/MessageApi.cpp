// The message calls of the API: retrieval, dispatch, posting and sending.
#include "platform/WideText.h"
#include "platform/Window.h"
#include "window/InputRouter.h"
#include "window/MessageQueue.h"
#include "window/MessageRouter.h"
#include "window/WindowManager.h"

using platform::MessageFilter;
using platform::MessageRouter;
using platform::Retrieval;
using platform::WindowManager;

namespace {

using platform::Engine;

// Every call below goes through the engine's one message router.
MessageRouter& Router() { return Engine().Router(); }

}  // namespace

BOOL GetMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  // A null MSG is rejected with -1, GetMessage's error value, before anything is removed.
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // GetMessage removes and waits. It returns 0 for the quit request and also for a posted WM_QUIT,
  // so a standard loop ends either way.
  switch (Router().Retrieve(*msg, MessageFilter{window, filterMin, filterMax}, true, true)) {
    case Retrieval::BadFilter:
      return -1;
    case Retrieval::Quit:
      return 0;
    default:
      return msg->message == WM_QUIT ? 0 : 1;
  }
}

BOOL PeekMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  MSG scratch{};
  // A null MSG retrieves into a scratch copy, so a peek can still remove a message it does not
  // read.
  MSG& out = msg != nullptr ? *msg : scratch;
  const Retrieval result =
      Router().Retrieve(out, MessageFilter{window, filterMin, filterMax}, (remove & PM_REMOVE) != 0, false);
  // Quit counts as a message here, unlike in GetMessage.
  return result == Retrieval::Message || result == Retrieval::Quit ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) { return msg != nullptr && Engine().Events().Translate(*msg) ? TRUE : FALSE; }

LRESULT DispatchMessage(const MSG* msg) { return msg != nullptr ? Router().Dispatch(*msg) : 0; }

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Router().Post(window, message, wParam, lParam) ? TRUE : FALSE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  return Router().PostToThread(threadId, message, wParam, lParam) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) { Router().PostQuit(exitCode); }

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A failed send returns 0, indistinguishable from a handler that answered 0.
  return Router().Send(window, message, wParam, lParam, MessageRouter::SendOptions{}).value_or(0);
}

LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           DWORD_PTR* result) {
  MessageRouter::SendOptions options;
  options.flags = flags;
  options.timeoutMs = timeout;
  auto answer = Router().Send(window, message, wParam, lParam, options);
  // On timeout or failure it returns 0 and leaves result untouched.
  if (!answer) return 0;
  if (result != nullptr) *result = static_cast<DWORD_PTR>(*answer);
  return 1;
}

BOOL SendNotifyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageRouter::SendOptions options;
  options.notify = true;
  // Notify sends do not wait for the handler; any returned value means the message was delivered
  // or queued.
  return Router().Send(window, message, wParam, lParam, options) ? TRUE : FALSE;
}

BOOL InSendMessage() { return Router().InSend() ? TRUE : FALSE; }

BOOL ReplyMessage(LRESULT result) { return Router().Reply(result) ? TRUE : FALSE; }

UINT RegisterWindowMessage(LPCWSTR name) {
  if (name == nullptr || *name == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Engine().Backend()->RegisterMessageName(platform::WideView(name));
}

DWORD GetMessagePos() {
  auto lock = Engine().Acquire();
  const POINT pos = Engine().CurrentQueue()->lastPos;
  // Each coordinate is cut to 16 bits, so negative positions come back in two's complement within
  // their half.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pos.x), static_cast<WORD>(pos.y)));
}

LONG GetMessageTime() {
  auto lock = Engine().Acquire();
  // The time of the last message this thread retrieved, not the time now.
  return static_cast<LONG>(Engine().CurrentQueue()->lastTime);
}

BOOL WaitMessage() {
  Router().WaitForMessage();
  return TRUE;
}
