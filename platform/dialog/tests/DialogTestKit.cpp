/*
 * Builds dialog templates in memory and routes each dialog's messages to a handler the test
 * supplies. TemplateBuilder writes the header, menu, class, caption and optional font as words;
 * each Control then appends an aligned item and raises the header's item count.
 * RecordingDialogProc logs every message and binds the pending handler to the first unbound dialog
 * that gets a message, so the handler must be set before the dialog is created. The binding is
 * dropped at WM_NCDESTROY.
 */
#include "DialogTestKit.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "window/WindowManager.h"

namespace platform::testing {
namespace {

std::mutex handlersLock;
DialogHandler pending;
std::map<HWND, DialogHandler> handlers;

}  // namespace

TemplateBuilder::TemplateBuilder(DWORD style, short x, short y, short cx, short cy, std::u16string caption,
                                 WORD pointSize) {
  DLGTEMPLATE header{};
  header.style = style | (pointSize != 0 ? DS_SETFONT : 0);
  header.x = x;
  header.y = y;
  header.cx = cx;
  header.cy = cy;
  words_.resize(sizeof header / sizeof(WORD));
  std::memcpy(words_.data(), &header, sizeof header);
  words_.push_back(0);  // menu
  words_.push_back(0);  // class
  AddString(caption);
  if (pointSize != 0) {
    words_.push_back(pointSize);
    AddString(u"Tahoma");
  }
}

void TemplateBuilder::AddString(const std::u16string& text) {
  for (char16_t c : text) words_.push_back(c);
  words_.push_back(0);
}

void TemplateBuilder::AddItem(DWORD style, short x, short y, short cx, short cy, WORD id) {
  // Items start on a four-byte boundary. An odd word count would put the next item two bytes off,
  // so a zero word pads it.
  if (words_.size() % 2 != 0) words_.push_back(0);
  DLGITEMTEMPLATE item{};
  item.style = style | WS_CHILD;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.id = id;
  const std::size_t at = words_.size();
  words_.resize(at + sizeof item / sizeof(WORD));
  std::memcpy(words_.data() + at, &item, sizeof item);
  DLGTEMPLATE header{};
  std::memcpy(&header, words_.data(), sizeof header);
  // cdit is read back and written through memcpy, so it always equals the number of items
  // appended.
  ++header.cdit;
  std::memcpy(words_.data(), &header, sizeof header);
}

TemplateBuilder& TemplateBuilder::Control(WORD classAtom, std::u16string text, WORD id, DWORD style, short x, short y,
                                          short cx, short cy) {
  AddItem(style, x, y, cx, cy, id);
  // 0xFFFF followed by a word names the class by atom instead of by string.
  words_.push_back(0xFFFF);
  words_.push_back(classAtom);
  AddString(text);
  words_.push_back(0);  // no creation data
  return *this;
}

TemplateBuilder& TemplateBuilder::Control(std::u16string className, std::u16string text, WORD id, DWORD style, short x,
                                          short y, short cx, short cy) {
  AddItem(style, x, y, cx, cy, id);
  AddString(className);
  AddString(text);
  words_.push_back(0);
  return *this;
}

BOOL RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageLog::Instance().Add(Received{dialog, message, wParam, lParam, CurrentThreadId()});
  DialogHandler handler;
  {
    std::lock_guard guard(handlersLock);
    auto it = handlers.find(dialog);
    // exchange empties pending, so one handler binds to one dialog only.
    if (it == handlers.end() && pending) it = handlers.emplace(dialog, std::exchange(pending, nullptr)).first;
    // The handler is copied out and called after the lock is released. A handler may therefore
    // call SetNextDialogHandler or open a nested dialog without locking the non-recursive mutex
    // twice.
    if (it != handlers.end()) handler = it->second;
    if (message == WM_NCDESTROY && it != handlers.end()) handlers.erase(it);
  }
  if (!handler) return FALSE;
  return handler(dialog, message, wParam, lParam).value_or(FALSE);
}

void SetNextDialogHandler(DialogHandler handler) {
  std::lock_guard guard(handlersLock);
  pending = std::move(handler);
}

int PumpDialog(HWND dialog) {
  int count = 0;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is removed and dropped without being counted.
    if (msg.message == WM_QUIT) continue;
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    ++count;
  }
  return count;
}

POINT CentreOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace platform::testing
