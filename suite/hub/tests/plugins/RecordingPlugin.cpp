// A feature library for the hub's tests. It is installed under each of the
// four plug-in names, finds out which one it is from its own file name, and
// reports every call to the test program through the program's exported
// RecordPluginCall, whose answer also decides whether VmoCreate succeeds.
// Built with PARTIAL_PLUGIN it lacks VmoCreate and VmoShow.
#include <platform/Modules.h>
#include <platform/WideText.h>
#include <platform/Window.h>

#include <string>

namespace {

using Recorder = BOOL (*)(const char* module, const char* call, int argument);

HMODULE self = nullptr;
std::string name;
HWND windows[6] = {};

BOOL Record(const char* call, int argument) {
  const auto record = reinterpret_cast<Recorder>(GetProcAddress(GetModuleHandle(nullptr), "RecordPluginCall"));
  return record != nullptr ? record(name.c_str(), call, argument) : TRUE;
}

// The feature windows answer with DefWindowProc, which lives in the
// platform, so the class stays valid after this copy is unloaded and can be
// shared by every copy.
constexpr const char16_t* kClass = u"RecordingFeature";

}  // namespace

VOLTORA_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    self = instance;
    WCHAR path[260] = {};
    GetModuleFileName(instance, path, 260);
    std::u16string file(path);
    name = platform::Utf16ToUtf8(file.substr(file.find_last_of(u'\\') + 1));
    Record("attach", 0);
  } else if (reason == DLL_PROCESS_DETACH) {
    Record("detach", 0);
  }
  return TRUE;
}

#ifndef PARTIAL_PLUGIN
VOLTORA_EXPORT HWND VmoCreate(HWND hub, int kind) {
  if (!Record("VmoCreate", kind)) return nullptr;
  if (kind < 0 || kind >= 6) return nullptr;
  if (windows[kind] != nullptr && IsWindow(windows[kind])) return windows[kind];
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = DefWindowProc;
  windowClass.lpszClassName = kClass;
  RegisterClass(&windowClass);
  windows[kind] = CreateWindowEx(0, kClass, u"feature", WS_CHILD, 5, 5, 10, 10, hub, nullptr, self, nullptr);
  return windows[kind];
}

VOLTORA_EXPORT BOOL VmoShow(BOOL show) {
  Record("VmoShow", show);
  return TRUE;
}
#endif

VOLTORA_EXPORT BOOL VmoInit() {
  Record("VmoInit", 0);
  return TRUE;
}

VOLTORA_EXPORT BOOL VmoDestroy() {
  Record("VmoDestroy", 0);
  for (HWND& window : windows) {
    if (window != nullptr && IsWindow(window)) DestroyWindow(window);
    window = nullptr;
  }
  return TRUE;
}

VOLTORA_EXPORT int VTUninitialize() {
  Record("VTUninitialize", 0);
  return 0;
}
