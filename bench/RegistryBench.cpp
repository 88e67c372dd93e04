// What a program of the suite pays to read or write one setting: open the
// key, read or write one DWORD, close the key. Targets (median): a read under
// 10 us, a write under 100 us.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Registry.h"
#include "registry/RegistryStore.h"
#include "root/DeviceRoot.h"

namespace {

// A device root in a temporary folder for the run, removed afterwards.
class TemporaryRoot {
 public:
  // mkdtemp replaces the XXXXXX with a unique suffix in place and creates the folder. Without a
  // folder no benchmark can run, so a failure aborts. The platform is pointed at the new root
  // before any registry call is made.
  TemporaryRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "voltora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    platform::DeviceRoot::Use(path_);
  }
  ~TemporaryRoot() {
    // The registry store is closed first, while the root is still in use. The folder is then
    // removed, with errors kept in ec so the destructor does not throw.
    platform::RegistryStore::Instance().Close();
    platform::DeviceRoot::Forget();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Copying is deleted because each copy's destructor would forget the root and remove the same
  // folder again.
  TemporaryRoot(const TemporaryRoot&) = delete;
  TemporaryRoot& operator=(const TemporaryRoot&) = delete;

 private:
  std::filesystem::path path_;
};

// This path is relative to HKEY_CURRENT_USER, and all three benchmarks use the same key and value
// name.
constexpr const char16_t* kKey = u"Software\\Quillon\\Voltina\\Gauges";

void ReadDword(benchmark::State& state) {
  TemporaryRoot root;
  HKEY key = nullptr;
  DWORD value = 42;
  // The setup stores 42 as a 4-byte REG_DWORD so every iteration has a value to read. If either
  // call fails, the benchmark is skipped before the loop starts.
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS ||
      RegSetValueEx(key, u"BatteryLevel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) != ERROR_SUCCESS) {
    state.SkipWithError("cannot prepare the key");
    return;
  }
  // The setup handle is closed so that each iteration pays for its own open.
  RegCloseKey(key);
  for (auto _ : state) {
    HKEY open = nullptr;
    DWORD read = 0;
    // size is in and out: it holds the buffer size on entry and the bytes written on return, so it
    // is reset on every iteration.
    DWORD size = sizeof read;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &open) != ERROR_SUCCESS ||
        RegQueryValueEx(open, u"BatteryLevel", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size) !=
            ERROR_SUCCESS) {
      state.SkipWithError("read failed");
      break;
    }
    // Each iteration therefore pays for the open, the query and the close, which together are one
    // setting read as a program does it.
    RegCloseKey(open);
    benchmark::DoNotOptimize(read);
  }
}

// The read alone, on a key held open, to tell the parts of ReadDword apart.
void QueryDwordOfOpenKey(benchmark::State& state) {
  TemporaryRoot root;
  HKEY key = nullptr;
  DWORD value = 42;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS ||
      RegSetValueEx(key, u"BatteryLevel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) != ERROR_SUCCESS) {
    state.SkipWithError("cannot prepare the key");
    return;
  }
  // The key from the setup stays open for the whole loop. Subtracting this result from ReadDword
  // gives the cost of the open and the close.
  for (auto _ : state) {
    DWORD read = 0;
    DWORD size = sizeof read;
    if (RegQueryValueEx(key, u"BatteryLevel", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size) !=
        ERROR_SUCCESS) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(read);
  }
  RegCloseKey(key);
}

void WriteDword(benchmark::State& state) {
  TemporaryRoot root;
  DWORD value = 0;
  for (auto _ : state) {
    HKEY key = nullptr;
    // The value written changes on every iteration (1, 2, 3 and so on), so no two writes store the
    // same data.
    ++value;
    // RegCreateKeyEx opens the key when it already exists, so only the first iteration actually
    // creates it.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS ||
        RegSetValueEx(key, u"BatteryLevel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) != ERROR_SUCCESS) {
      state.SkipWithError("write failed");
      break;
    }
    RegCloseKey(key);
  }
}

}  // namespace

// Each benchmark runs five times, and only the aggregates are reported and shown.
BENCHMARK(ReadDword)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);
BENCHMARK(QueryDwordOfOpenKey)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);
BENCHMARK(WriteDword)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);
