// \Windows\cplmain.cpl, the platform's own control panel pages. The
// control panel (ctlpnl.exe) drives it through CPlApplet; each page runs
// as a modal dialog until the owner presses OK.
#include <array>
#include <mutex>

#include "applets/AppletProtocol.h"
#include "cplmain/AppletTable.h"
#include "platform/Gdi.h"
#include "platform/ImageResources.h"
#include "platform/Modules.h"
#include "platform/WideText.h"

namespace {

// Set at process attach; LoadIcon and the page dialogs take their resources from it.
HINSTANCE module = nullptr;

// CPL_IDNAME's buffer holds this many characters.
constexpr std::size_t kIdNameCapacity = 260;

// Icons are made once per applet and handed out for the library's life;
// they go at CPL_EXIT.
std::mutex iconLock;
// Indexed by applet index, so every entry FindApplet returns needs an index below kAppletCount.
std::array<HICON, platform::cplmain::kAppletCount> icons{};

HICON IconOf(const platform::cplmain::AppletEntry& applet) {
  std::lock_guard guard(iconLock);
  HICON& icon = icons[static_cast<std::size_t>(applet.index)];
  // Loaded on the first inquiry and cached, so repeated CPL_NEWINQUIRE calls hand back the same
  // handle.
  if (icon == nullptr) icon = LoadIcon(module, MAKEINTRESOURCE(applet.iconId));
  return icon;
}

void DropIcons() {
  std::lock_guard guard(iconLock);
  for (HICON& icon : icons) {
    if (icon != nullptr) DestroyIcon(icon);
    icon = nullptr;
  }
}

LONG Inquire(const platform::cplmain::AppletEntry& applet, NEWCPLINFO* info) {
  // A missing or too small structure fails the inquiry with 1.
  if (info == nullptr || info->dwSize < sizeof(NEWCPLINFO)) return 1;
  info->dwFlags = 0;
  info->dwHelpContext = 0;
  info->lData = applet.index;
  info->hIcon = IconOf(applet);
  platform::CopyWide(info->szName, std::size(info->szName), applet.name);
  platform::CopyWide(info->szInfo, std::size(info->szInfo), applet.info);
  info->szHelpFile[0] = u'\0';
  return 0;
}

}  // namespace

VOLTORA_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) module = instance;
  return TRUE;
}

VOLTORA_EXPORT LONG CPlApplet(HWND parent, UINT message, LPARAM lParam1, LPARAM lParam2) {
  using platform::cplmain::FindApplet;
  switch (message) {
    case CPL_INIT:
      return 1;
    case CPL_GETCOUNT:
      // Reports every index below kAppletCount; the indexes without a page then fail at inquiry.
      return platform::cplmain::kAppletCount;
    case CPL_NEWINQUIRE: {
      const auto* applet = FindApplet(lParam1);
      return applet != nullptr ? Inquire(*applet, reinterpret_cast<NEWCPLINFO*>(lParam2)) : 1;
    }
    case CPL_IDNAME: {
      const auto* applet = FindApplet(lParam1);
      if (applet == nullptr || lParam2 == 0) return 1;
      platform::CopyWide(reinterpret_cast<WCHAR*>(lParam2), kIdNameCapacity, applet->idName);
      return 0;
    }
    case CPL_DBLCLK: {
      const auto* applet = FindApplet(lParam1);
      if (applet == nullptr) return 1;
      // Opens on the first tab and blocks until the owner ends the page.
      platform::cplmain::RunPage(module, applet->page(), 0, parent);
      return 0;
    }
    case CPL_STARTWPARMS: {
      const auto* applet = FindApplet(lParam1);
      // Here 0 means not handled and 1 means handled, the reverse of the inquiry messages.
      if (applet == nullptr) return 0;
      const platform::cplmain::PageDescription& page = applet->page();
      platform::cplmain::RunPage(
          module, page,
          platform::cplmain::TabIndexFromText(reinterpret_cast<const char16_t*>(lParam2), page.tabs.size()), parent);
      return 1;
    }
    case CPL_EXIT:
      DropIcons();
      return 0;
    default:
      return 0;
  }
}
