// shell.exe: the handheld's shell, started by the device at boot and again
// whenever it ends.
#include <pthread.h>
#include <signal.h>

#include <cstdio>

#include "platform/WinMain.h"
#include "shell/Shell.h"

int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  // The device blocks its stop signals and its programs inherit the mask;
  // the shell must end when the device asks it to at its stop.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
  auto shell = platform::shell::Shell::Create();
  if (!shell) {
    std::fprintf(stderr, "shell: cannot make the title bar and the Today screen\n");
    return 1;
  }
  MSG msg{};
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (shell->PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
