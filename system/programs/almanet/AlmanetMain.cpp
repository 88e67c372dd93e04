// Almanet.exe, the stand-in for the sibling news product. One runs at a
// time: a second start brings the first to the front and asks it for the
// page of its command line. The command line is a page code (none: the
// first weather page).
#include <contracts/Almanet.h>

#include <cstdlib>
#include <string>

#include "almanet/AlmanetWindow.h"
#include "platform/WideText.h"
#include "platform/WinMain.h"
#include "platform/Window.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  const std::string line = platform::Utf16ToUtf8(platform::WideView(commandLine));
  const WPARAM page = line.empty() ? kAlmanetDefaultPage : std::strtoul(line.c_str(), nullptr, 10);
  if (HWND running = FindWindow(kAlmanetWindowClass, nullptr)) {
    SetForegroundWindow(running);
    PostMessage(running, WM_USER, page, 0);
    return 0;
  }
  platform::almanet::AlmanetWindow window(page);
  if (!window.Create(instance)) return 1;
  return platform::programs::ProgramWindow::RunMessageLoop();
}
