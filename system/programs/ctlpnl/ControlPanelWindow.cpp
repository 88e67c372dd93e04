/*
 * Draws the applet catalog as rows of kRowHeight pixels, with the icon at the left and the name
 * from x 40, or shows one message when no applet is installed. A tap maps its y coordinate back to
 * a row index and asks the catalog to open that entry.
 */
#include "ctlpnl/ControlPanelWindow.h"

#include "platform/Gdi.h"
#include "platform/GdiText.h"

namespace platform::programs {

void ControlPanelWindow::PaintContent(HDC dc, const RECT& area) {
  int top = area.top;
  if (catalog_.Entries().empty()) {
    RECT line{area.left + 4, top + 4, area.right - 4, top + kRowHeight};
    DrawText(dc, u"No control panel applets are installed.", -1, &line, DT_LEFT | DT_WORDBREAK);
    return;
  }
  for (const AppletCatalog::Entry& entry : catalog_.Entries()) {
    if (entry.info.icon != nullptr) DrawIcon(dc, area.left + 2, top + 2, entry.info.icon);
    RECT name{area.left + 40, top, area.right - 2, top + kRowHeight};
    DrawText(dc, entry.info.name.c_str(), static_cast<int>(entry.info.name.size()), &name,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    top += kRowHeight;
  }
}

void ControlPanelWindow::Tap(POINT at) {
  // Division truncates toward zero, so a point up to 35 pixels above kHeaderHeight still gives row
  // 0.
  const int row = (at.y - kHeaderHeight) / kRowHeight;
  if (row >= 0) catalog_.Open(static_cast<std::size_t>(row));
}

}  // namespace platform::programs
