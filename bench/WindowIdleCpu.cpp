// Measures what an idle message loop costs: a thread with a window waits in
// GetMessage for ten seconds of real time while nothing happens, and the
// CPU time it used meanwhile is read from the kernel (RUSAGE_THREAD). A loop
// that blocks properly uses none; one that polls shows up at once. Exits
// with 1 when the loop used more than 20 ms.
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/Window.h"
#include "root/DeviceRoot.h"
#include "window/StandaloneScreen.h"
#include "window/WindowManager.h"

namespace {

double ThreadCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  std::string pattern = (std::filesystem::temp_directory_path() / "voltora-idle-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  platform::DeviceRoot::Use(pattern);
  platform::WindowManager::Instance().UseBackend(
      std::make_shared<platform::StandaloneScreen>(platform::ScreenInfo{240, 320, 96}));

  std::promise<DWORD> ready;
  std::promise<double> used;
  std::thread loop([&] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = u"VoltoraIdle";
    RegisterClass(&windowClass);
    HWND window =
        CreateWindowEx(0, u"VoltoraIdle", u"", WS_VISIBLE, 0, 26, 240, 294, nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    const double before = ThreadCpuMs();
    ready.set_value(GetWindowThreadProcessId(window, nullptr));
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    used.set_value(ThreadCpuMs() - before);
    DestroyWindow(window);
  });
  const DWORD thread = ready.get_future().get();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  PostThreadMessage(thread, WM_QUIT, 0, 0);
  const double cpuMs = used.get_future().get();
  loop.join();
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
  std::printf("idle message loop: %.3f ms of CPU over %d s (%.5f%%)\n", cpuMs, seconds, cpuMs / (seconds * 10.0));
  return cpuMs > 20.0 ? 1 : 0;
}
