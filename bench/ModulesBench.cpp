// What loading a plug-in and reading a string cost: the hub loads a feature
// library on first use of its tab, and every label is a LoadString.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Modules.h"
#include "platform/Resources.h"
#include "root/DeviceRoot.h"

namespace {

namespace fs = std::filesystem;

// A device root in a temporary folder with the two test modules in \Windows.
class BenchRoot {
 public:
  BenchRoot() {
    std::string pattern = (fs::temp_directory_path() / "voltora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    platform::DeviceRoot::Use(path_);
    for (const char* name : {"Ordinals.dll", "Localized.dll"}) {
      fs::copy_file(fs::path(VOLTORA_BENCH_MODULES) / name, path_ / "Windows" / name);
    }
  }
  ~BenchRoot() {
    platform::DeviceRoot::Forget();
    std::error_code ec;
    fs::remove_all(path_, ec);
  }

 private:
  fs::path path_;
};

void LoadGetProcFree(benchmark::State& state) {
  BenchRoot root;
  for (auto _ : state) {
    const HMODULE module = LoadLibrary(u"\\Windows\\Ordinals.dll");
    benchmark::DoNotOptimize(GetProcAddress(module, MAKEINTRESOURCEA(240)));
    if (module == nullptr || !FreeLibrary(module)) state.SkipWithError("the module did not load");
  }
}
BENCHMARK(LoadGetProcFree)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void LoadStringCopy(benchmark::State& state) {
  BenchRoot root;
  const HMODULE module = LoadLibrary(u"Localized.dll");
  WCHAR buffer[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadString(module, 7020, buffer, 64));
  }
  FreeLibrary(module);
}
BENCHMARK(LoadStringCopy)->Repetitions(9)->ReportAggregatesOnly(true);

void LoadStringInPlace(benchmark::State& state) {
  BenchRoot root;
  const HMODULE module = LoadLibrary(u"Localized.dll");
  LPCWSTR text = nullptr;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadString(module, 40, reinterpret_cast<LPWSTR>(&text), 0));
  }
  FreeLibrary(module);
}
BENCHMARK(LoadStringInPlace)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
