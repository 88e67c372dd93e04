// main() of the stand-in applications. Each is built from this file with
// STANDIN_CLASS (its window class) and STANDIN_TITLE (its window title).
#include "platform/WideText.h"
#include "platform/WinMain.h"
#include "standin/StandInWindow.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  platform::programs::StandInWindow window{std::u16string(platform::WideView(commandLine))};
  if (!window.Create(instance, STANDIN_CLASS, STANDIN_TITLE)) return 1;
  return platform::programs::ProgramWindow::RunMessageLoop();
}
