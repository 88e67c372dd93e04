/*
 * Keeps the record of entry point calls in one vector behind a mutex. RecordModuleCall is exported
 * for the Lifecycle modules and appends to the record from whatever thread the call comes on.
 * TakeModuleCalls hands the record over and empties it. SetUp drains the record so that each test
 * sees only its own calls, while the other helpers fill the fixture's device root.
 */
#include "ModuleTestSupport.h"

#include <fstream>

namespace {

std::mutex callsLock;
std::vector<std::string> calls;

// Turns an entry point reason into the word used in the record; any other value becomes unknown.
const char* ReasonName(DWORD reason) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return "attach";
    case DLL_PROCESS_DETACH:
      return "detach";
    case DLL_THREAD_ATTACH:
      return "thread-attach";
    case DLL_THREAD_DETACH:
      return "thread-detach";
  }
  return "unknown";
}

}  // namespace

// Exported from the test program; the Lifecycle modules look it up with
// GetProcAddress(GetModuleHandle(NULL), "RecordModuleCall").
extern "C" __attribute__((visibility("default"))) void RecordModuleCall(const char* module, DWORD reason) {
  // Thread-attach and thread-detach calls arrive on other threads, so every access to the record
  // goes through the lock.
  std::lock_guard lock(callsLock);
  calls.push_back(std::string(module) + " " + ReasonName(reason));
}

namespace platform::testing {

std::vector<std::string> TakeModuleCalls() {
  std::lock_guard lock(callsLock);
  // Swaps in an empty vector, so each call returns only what was recorded since the previous call.
  return std::exchange(calls, {});
}

void ModuleTest::SetUp() { TakeModuleCalls(); }

void ModuleTest::Install(const std::string& builtName, const std::string& folder, const std::string& as) {
  const std::filesystem::path from = std::filesystem::path(VOLTORA_TEST_MODULES) / builtName;
  // An empty as keeps the build name, so Install("TwinA.dll") lands at Windows/TwinA.dll under the
  // root.
  const std::filesystem::path to = root_.Path() / folder / (as.empty() ? builtName : as);
  std::filesystem::create_directories(to.parent_path());
  // Overwriting lets the same module be installed again over an earlier copy without an error.
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

void ModuleTest::WriteFile(const std::string& relative, const std::string& content) {
  const std::filesystem::path to = root_.Path() / relative;
  std::filesystem::create_directories(to.parent_path());
  // The temporary stream writes the content and closes at the end of the statement.
  std::ofstream(to, std::ios::binary) << content;
}

HMODULE ModuleTest::MustLoad(const char16_t* name) {
  const HMODULE module = LoadLibrary(name);
  // EXPECT rather than ASSERT records the failure together with its error code and still returns
  // the null handle to the caller.
  EXPECT_NE(module, nullptr) << "LoadLibrary failed with " << GetLastError();
  return module;
}

}  // namespace platform::testing
