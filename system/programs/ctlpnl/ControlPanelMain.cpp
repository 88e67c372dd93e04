// \Windows\ctlpnl.exe: with "file.cpl,index[,tab]" it opens that applet and
// ends when the applet is done; without arguments it lists every applet.
// Exit codes: 0 done, 1 the library or applet could not be opened, 2 a
// command line it does not understand.
#include <cstdio>

#include "applets/AppletCommandLine.h"
#include "applets/AppletLibrary.h"
#include "common/ProgramMessage.h"
#include "ctlpnl/ControlPanelWindow.h"
#include "platform/WideText.h"
#include "platform/WinMain.h"

using platform::programs::AppletError;
using platform::programs::AppletLibrary;
using platform::programs::ShowProgramMessage;

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  const std::u16string_view line = platform::WideView(commandLine);
  if (line.find_first_not_of(u' ') == std::u16string_view::npos) {
    platform::programs::ControlPanelWindow window;
    if (!window.Create(instance, u"ControlPanel", u"Settings")) return 1;
    window.Load();
    window.Refresh();
    return platform::programs::ProgramWindow::RunMessageLoop();
  }
  const auto parsed = platform::programs::ParseAppletCommandLine(line);
  if (!parsed) {
    ShowProgramMessage(u"Control Panel", u"Usage: ctlpnl file.cpl,index[,tab]");
    return 2;
  }
  AppletError error{};
  auto library = AppletLibrary::Open(parsed->library, nullptr, &error);
  if (!library) {
    ShowProgramMessage(u"Control Panel", platform::programs::DescribeAppletError(error, parsed->library));
    return 1;
  }
  if (!library->Run(parsed->index, parsed->tab ? &*parsed->tab : nullptr)) {
    ShowProgramMessage(u"Control Panel",
                       platform::programs::DescribeAppletError(AppletError::kNoSuchApplet, parsed->library));
    return 1;
  }
  return 0;
}
