// An installed program: it loads an installed module by its bare name and
// reads strings from both, printing what it found and which platform
// library it runs on, so the install test can check the RPATH choices.
#include <dlfcn.h>

#include <cstdio>

#include "platform/Errors.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/WideText.h"

int main() {
  const HMODULE module = LoadLibrary(u"InstallProbeLib.dll");
  if (module == nullptr) {
    std::printf("LoadLibrary failed: %u\n", GetLastError());
    return 1;
  }
  const auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(7)));
  WCHAR fromModule[64] = {};
  WCHAR fromProgram[64] = {};
  LoadString(module, 1, fromModule, 64);
  LoadString(nullptr, 1, fromProgram, 64);
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&LoadString), &info);
  std::printf("answer=%d\nmodule=%s\nprogram=%s\nplatform=%s\n", answer != nullptr ? answer() : -1,
              platform::Utf16ToUtf8(fromModule).c_str(), platform::Utf16ToUtf8(fromProgram).c_str(),
              info.dli_fname != nullptr ? info.dli_fname : "?");
  FreeLibrary(module);
  return 0;
}
