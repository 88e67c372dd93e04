/*
 * Keeps the shown page's name in page_ and copies it to both the window title and the painted
 * heading. The constructor resolves the first code, and Create titles the window once it exists.
 * Each WM_USER goes through Show, which renames the window and repaints it.
 */
#include "almanet/AlmanetWindow.h"

#include <contracts/Almanet.h>

#include "almanet/AlmanetPages.h"
#include "gdi/Screen.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"

namespace platform::almanet {

AlmanetWindow::AlmanetWindow(WPARAM firstPage) : page_(PageName(firstPage)) {}

// The header names the product; the window's title, which the shell's
// title bar shows, names the page.
bool AlmanetWindow::Create(HINSTANCE instance) {
  if (!ProgramWindow::Create(instance, kAlmanetWindowClass, u"Almanet")) return false;
  // The base Create titles the window with the product name, and this call replaces it with the
  // page name, so it must come after the handle exists.
  SetWindowText(Handle(), page_.c_str());
  return true;
}

void AlmanetWindow::Show(WPARAM code) {
  page_ = PageName(code);
  SetWindowText(Handle(), page_.c_str());
  Refresh();
}

bool AlmanetWindow::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_USER) return false;
  Show(wParam);
  *result = 0;
  return true;
}

void AlmanetWindow::PaintContent(HDC dc, const RECT& area) {
  LOGFONT description{};
  // A negative lfHeight asks GDI for that character height rather than a cell height.
  description.lfHeight = -ScaleToScreen(24);
  description.lfWeight = FW_BOLD;
  HFONT large = CreateFontIndirect(&description);
  HGDIOBJ previous = SelectObject(dc, large);
  RECT title{area.left + 6, area.top + 12, area.right - 6, area.top + 60};
  DrawText(dc, page_.c_str(), static_cast<int>(page_.size()), &title, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The previous font is put back before DeleteObject, so the font being deleted is no longer
  // selected into the DC.
  SelectObject(dc, previous);
  DeleteObject(large);
  const std::u16string note = u"Almanet stand-in: the suite's launcher opens this page by its code.";
  RECT body{area.left + 6, area.top + 70, area.right - 6, area.bottom - 6};
  DrawText(dc, note.c_str(), static_cast<int>(note.size()), &body, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

}  // namespace platform::almanet
