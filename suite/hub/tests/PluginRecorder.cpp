/*
 * Holds the test plug-ins' call record and the set of modules whose VmoCreate must fail, both in
 * globals behind one mutex. RecordPluginCall appends to the record and answers from the set. The
 * hub_test functions take, change or clear that state. The file helpers copy, write or delete
 * files under the current device root's Windows folder. The export has C linkage and default
 * visibility, so a library can find it by its plain name in the program's module.
 */
#include "PluginRecorder.h"

#include <platform/Types.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <utility>

#include "root/DeviceRoot.h"

namespace {

std::mutex lock;
std::vector<std::string> calls;
std::set<std::string> failing;

// Evaluated on every call, so it follows whichever device root is current at the time.
std::filesystem::path WindowsFolder() { return platform::DeviceRoot::Current()->Path() / "Windows"; }

}  // namespace

// Looked up by the test libraries with GetProcAddress(GetModuleHandle(NULL)).
extern "C" __attribute__((visibility("default"))) BOOL RecordPluginCall(const char* module, const char* call,
                                                                        int argument) {
  std::lock_guard guard(lock);
  calls.push_back(std::string(module) + " " + call + " " + std::to_string(argument));
  // FALSE only for VmoCreate of a module in the failing set, matched by its exact file name. For
  // example, ("Tapstrip.dll", "VmoCreate", 2) while Tapstrip.dll is failing records "Tapstrip.dll
  // VmoCreate 2" and returns FALSE. Every other call gets TRUE.
  return std::string(call) == "VmoCreate" && failing.contains(module) ? FALSE : TRUE;
}

namespace hub_test {

std::vector<std::string> TakePluginCalls() {
  std::lock_guard guard(lock);
  return std::exchange(calls, {});
}

void FailCreate(const std::string& module, bool fail) {
  std::lock_guard guard(lock);
  if (fail) {
    failing.insert(module);
  } else {
    failing.erase(module);
  }
}

void ResetPluginRecorder() {
  std::lock_guard guard(lock);
  calls.clear();
  failing.clear();
}

void InstallPlugin(const std::string& builtName, const std::string& as) {
  const std::filesystem::path to = WindowsFolder() / as;
  // The parent folders are created, so `as` may name a subfolder. Overwriting lets a test install
  // the same name again.
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy_file(std::filesystem::path(HUB_TEST_PLUGINS) / builtName, to,
                             std::filesystem::copy_options::overwrite_existing);
}

void WriteWindowsFile(const std::string& as, const std::string& content) {
  const std::filesystem::path to = WindowsFolder() / as;
  std::filesystem::create_directories(to.parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete on return;
  // binary mode writes content byte for byte.
  std::ofstream(to, std::ios::binary) << content;
}

void RemoveWindowsFile(const std::string& as) { std::filesystem::remove(WindowsFolder() / as); }

}  // namespace hub_test
