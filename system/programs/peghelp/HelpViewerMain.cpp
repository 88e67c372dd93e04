// \Windows\peghelp.exe: shows a help file at a topic, as in
// "peghelp file:gghelp.htp#Main_Contents".
#include "peghelp/HelpViewerWindow.h"
#include "platform/WideText.h"
#include "platform/WinMain.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  platform::programs::HelpViewerWindow window;
  if (!window.Create(instance, u"HelpViewer", u"Help")) return 1;
  window.Go(platform::programs::ParseHelpAddress(platform::WideView(commandLine)));
  return platform::programs::ProgramWindow::RunMessageLoop();
}
