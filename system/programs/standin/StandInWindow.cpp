#include "standin/StandInWindow.h"

#include "platform/GdiText.h"

namespace platform::programs {

void StandInWindow::PaintContent(HDC dc, const RECT& area) {
  const std::u16string text =
      commandLine_.empty() ? std::u16string(u"Started without a command line.") : u"Command line: " + commandLine_;
  // The margins keep the text off the area's edges, and DT_WORDBREAK wraps a long command line
  // inside the box.
  RECT box{area.left + 6, area.top + 8, area.right - 6, area.bottom - 6};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_WORDBREAK);
}

}  // namespace platform::programs
