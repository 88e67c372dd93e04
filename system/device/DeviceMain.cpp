// voltora-device: the handheld. Usage:
//   voltora-device [--root PATH] [--port N] [--headless]
// It prints the viewer's address and runs until Ctrl+C or `voltora stop`.
// --headless is for tests and scripts: the address is printed, no browser is
// opened.
#include <signal.h>
#include <spawn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "device/Device.h"
#include "root/DeviceRoot.h"

extern char** environ;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: voltora-device [--root PATH] [--port N] [--headless]\n");
  return 2;
}

// Opens the viewer in the desktop's browser when there is a desktop; the
// address is printed either way.
void OpenBrowser(const std::string& url) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
  char opener[] = "xdg-open";
  std::string address = url;
  char* argv[] = {opener, address.data(), nullptr};
  pid_t pid = 0;
  posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
}

}  // namespace

int main(int argc, char** argv) {
  platform::device::DeviceOptions options;
  bool headless = std::getenv("VOLTORA_HEADLESS") != nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--root" && i + 1 < argc) {
      platform::DeviceRoot::Use(argv[++i]);
    } else if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      const long port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return Usage();
      options.port = static_cast<int>(port);
    } else if (arg == "--headless") {
      headless = true;
    } else {
      return Usage();
    }
  }
  // The root and its device.ini are read while a stop signal still ends the
  // program at once; only then are the signals left to the loop.
  platform::DeviceRoot::Current();
  // Stop signals are taken by the loop through a signalfd; every thread
  // started from here on inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  auto device = platform::device::Device::Start(options);
  if (!device) {
    std::fprintf(stderr, "voltora-device: %s\n", device.error().message.c_str());
    return 1;
  }
  const std::string url = (*device)->Url();
  std::printf("voltora: the device runs on %s\n", platform::DeviceRoot::Current()->Path().c_str());
  std::printf("voltora: viewer at %s\n", url.c_str());
  std::fflush(stdout);
  if (!headless) OpenBrowser(url);
  (*device)->Run();
  std::printf("voltora: the device stopped\n");
  return 0;
}
