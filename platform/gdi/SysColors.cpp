#include "gdi/SysColors.h"

#include <cstdint>

#include "platform/GdiTypes.h"
#include "platform/Today.h"

namespace platform {
namespace {

// The handheld's stock scheme: white windows and menus, a blue selection and
// captions, grey buttons with the classic three-dimensional edges.
constexpr COLORREF kColors[kSysColorCount] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(255, 255, 255),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3-D dark shadow
    RGB(192, 192, 192),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(192, 192, 192),  // static control background
    RGB(0, 0, 0),        // static control text
    RGB(0, 0, 128),      // active caption gradient
    RGB(128, 128, 128),  // inactive caption gradient
};

}  // namespace

bool DefaultSysColor(int index, COLORREF& color) {
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index >= kSysColorCount) return false;
  color = kColors[index];
  return true;
}

int SysColorIndexOf(int index) {
  switch (static_cast<std::uint32_t>(index)) {
    case TODAYCOLOR_TEXT:
      return COLOR_WINDOWTEXT;
    case TODAYCOLOR_HIGHLIGHT:
      return COLOR_HIGHLIGHT;
    case TODAYCOLOR_HIGHLIGHTEDTEXT:
      return COLOR_HIGHLIGHTTEXT;
    default:
      return index;
  }
}

}  // namespace platform
