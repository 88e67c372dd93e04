// An installed program: it loads installed modules by their bare names and
// reads strings from them and from itself, printing what it found and which
// platform library it runs on, so the install test can check the search
// order and the RPATH choices.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/Errors.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/WideText.h"

namespace {

std::string String(HMODULE module, UINT id) {
  WCHAR text[64] = {};
  LoadString(module, id, text, 64);
  return platform::Utf16ToUtf8(text);
}

}  // namespace

int main() {
  const HMODULE module = LoadLibrary(u"InstallProbeLib.dll");
  const HMODULE shadow = LoadLibrary(u"Shadow.dll");
  if (module == nullptr || shadow == nullptr) {
    std::printf("LoadLibrary failed: %u\n", GetLastError());
    return 1;
  }
  const auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(7)));
  WCHAR path[MAX_PATH] = {};
  GetModuleFileName(nullptr, path, MAX_PATH);
  WCHAR shadowPath[MAX_PATH] = {};
  GetModuleFileName(shadow, shadowPath, MAX_PATH);
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&LoadString), &info);
  std::printf("answer=%d\nmodule=%s\nprogram=%s\nshadow=%s at %s\nself=%s\nself-by-name=%s\nplatform=%s\n",
              answer != nullptr ? answer() : -1, String(module, 1).c_str(), String(nullptr, 1).c_str(),
              String(shadow, 1).c_str(), platform::Utf16ToUtf8(shadowPath).c_str(), platform::Utf16ToUtf8(path).c_str(),
              GetModuleHandle(u"installprobe.exe") == GetModuleHandle(nullptr) ? "yes" : "no",
              info.dli_fname != nullptr ? info.dli_fname : "?");
  FreeLibrary(shadow);
  FreeLibrary(module);
  return 0;
}
