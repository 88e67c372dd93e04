// \Windows\FExplore.exe: lists the folder named on its command line, or
// \My Documents when none is given.
#include "fexplore/FileExplorerWindow.h"
#include "platform/WideText.h"
#include "platform/WinMain.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  platform::programs::FileExplorerWindow window;
  if (!window.Create(instance, u"FileExplorer", u"File Explorer")) return 1;
  std::u16string folder(platform::WideView(commandLine));
  while (!folder.empty() && (folder.front() == u'"' || folder.front() == u' ')) folder.erase(folder.begin());
  while (!folder.empty() && (folder.back() == u'"' || folder.back() == u' ')) folder.pop_back();
  if (folder.empty() || !window.Open(folder)) window.Open(u"\\My Documents") || window.Open(u"\\");
  return platform::programs::ProgramWindow::RunMessageLoop();
}
