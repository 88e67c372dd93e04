// A control panel library with two applets that writes every CPlApplet call
// it gets, one line each, to the file named by $APPLET_RECORD. Applet 1
// fills its whole name field without a terminator. CPL_STARTWPARMS with the
// tab "dblclk" is refused, so that the control panel falls back to
// CPL_DBLCLK.
#include <cstdlib>
#include <fstream>
#include <string>

#include "applets/AppletProtocol.h"
#include "platform/Modules.h"
#include "platform/WideText.h"

namespace {

void Record(const std::string& line) {
  if (const char* file = std::getenv("APPLET_RECORD")) std::ofstream(file, std::ios::app) << line << '\n';
}

}  // namespace

VOLTORA_EXPORT LONG CPlApplet(HWND, UINT message, LPARAM lParam1, LPARAM lParam2) {
  switch (message) {
    case CPL_INIT:
      Record("init");
      return std::getenv("APPLET_REFUSE_INIT") != nullptr ? 0 : 1;
    case CPL_GETCOUNT:
      Record("getcount");
      return 2;
    case CPL_NEWINQUIRE: {
      Record("newinquire " + std::to_string(lParam1));
      auto* info = reinterpret_cast<NEWCPLINFO*>(lParam2);
      if (info->dwSize != sizeof(NEWCPLINFO)) return 1;
      info->lData = 100 + lParam1;
      if (lParam1 == 0) {
        platform::CopyWide(info->szName, std::size(info->szName), u"Recorder");
      } else {
        for (WCHAR& c : info->szName) c = u'x';
      }
      platform::CopyWide(info->szInfo, std::size(info->szInfo), u"Records its calls");
      return 0;
    }
    case CPL_STARTWPARMS: {
      const std::string tab = platform::Utf16ToUtf8(reinterpret_cast<LPCWSTR>(lParam2));
      Record("startwparms " + std::to_string(lParam1) + " " + tab);
      return tab == "dblclk" ? 0 : 1;
    }
    case CPL_DBLCLK:
      Record("dblclk " + std::to_string(lParam1) + " " + std::to_string(lParam2));
      return 0;
    case CPL_STOP:
      Record("stop " + std::to_string(lParam1) + " " + std::to_string(lParam2));
      return 0;
    case CPL_EXIT:
      Record("exit");
      return 0;
    default:
      Record("other " + std::to_string(message));
      return 0;
  }
}
