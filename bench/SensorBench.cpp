// What one full sensor reading costs: the battery gauge and the system
// information pages poll power, memory, storage and network every few
// seconds, each reading straight from the host's files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/IpHelper.h"
#include "platform/Memory.h"
#include "platform/Power.h"
#include "root/DeviceRoot.h"

namespace {

// A temporary device root for the whole run, so measuring never touches
// the user's device.
class BenchRoot {
 public:
  // The configuration is written to device.ini before the root is used. The temporary ofstream
  // flushes and closes at the end of its statement, so the file is complete by then.
  explicit BenchRoot(const char* config) {
    std::string pattern = (std::filesystem::temp_directory_path() / "voltora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::ofstream(path_ / "device.ini") << config;
    platform::DeviceRoot::Use(path_);
  }
  ~BenchRoot() {
    // The root is forgotten before its folder is removed, and removal errors go to ec.
    platform::DeviceRoot::Forget();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::filesystem::path path_;
};

void ReadPower() {
  SYSTEM_POWER_STATUS_EX2 power{};
  // TRUE asks for a fresh reading rather than cached status.
  benchmark::DoNotOptimize(GetSystemPowerStatusEx2(&power, sizeof power, TRUE));
}

void ReadMemoryAndStorage() {
  MEMORYSTATUS memory{};
  GlobalMemoryStatus(&memory);
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  // The root of the device's file system is queried, and it fills the space available to the
  // caller, the total space and the free space.
  benchmark::DoNotOptimize(GetDiskFreeSpaceEx(u"\\", &available, &total, &free));
}

void ReadNetwork() {
  ULONG size = 0;
  // A first call with no buffer reports the needed size. The buffer is then allocated, and it is
  // filled only when that size is nonzero.
  GetAdaptersInfo(nullptr, &size);
  std::vector<std::byte> adapters(size);
  if (size > 0) GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(adapters.data()), &size);
  size = 0;
  GetInterfaceInfo(nullptr, &size);
  // The buffer is at least one IP_INTERFACE_INFO long, so the cast pointer always has a whole
  // header behind it.
  std::vector<std::byte> table(std::max<ULONG>(size, sizeof(IP_INTERFACE_INFO)));
  auto* interfaces = reinterpret_cast<PIP_INTERFACE_INFO>(table.data());
  if (size > 0 && GetInterfaceInfo(interfaces, &size) == NO_ERROR) {
    // Each adapter's index goes into a MIB_IFROW, which GetIfEntry fills with that interface's
    // counters and state.
    for (LONG i = 0; i < interfaces->NumAdapters; ++i) {
      MIB_IFROW row{};
      row.dwIndex = interfaces->Adapter[i].Index;
      benchmark::DoNotOptimize(GetIfEntry(&row));
    }
  }
  size = 0;
  GetNetworkParams(nullptr, &size);
  std::vector<std::byte> params(size);
  benchmark::DoNotOptimize(GetNetworkParams(reinterpret_cast<PFIXED_INFO>(params.data()), &size));
}

void BM_FullSensorReading(benchmark::State& state) {
  // Power is read from the host. BM_PowerScripted measures the same ReadPower against a scripted
  // battery for comparison.
  const BenchRoot root("[sensors]\nbattery=host\n");
  for (auto _ : state) {
    ReadPower();
    ReadMemoryAndStorage();
    ReadNetwork();
  }
}
// This benchmark runs five times and reports only the aggregates.
BENCHMARK(BM_FullSensorReading)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_PowerHost(benchmark::State& state) {
  const BenchRoot root("[sensors]\nbattery=host\n");
  for (auto _ : state) ReadPower();
}
BENCHMARK(BM_PowerHost)->Unit(benchmark::kMicrosecond);

void BM_PowerScripted(benchmark::State& state) {
  const BenchRoot root("[battery]\nscript = 0s 100%; 1h 0%; 2h 100% charging\n");
  for (auto _ : state) ReadPower();
}
BENCHMARK(BM_PowerScripted)->Unit(benchmark::kMicrosecond);

void BM_MemoryAndStorage(benchmark::State& state) {
  const BenchRoot root("[sensors]\nbattery=host\n");
  for (auto _ : state) ReadMemoryAndStorage();
}
BENCHMARK(BM_MemoryAndStorage)->Unit(benchmark::kMicrosecond);

void BM_Network(benchmark::State& state) {
  const BenchRoot root("[sensors]\nbattery=host\n");
  for (auto _ : state) ReadNetwork();
}
BENCHMARK(BM_Network)->Unit(benchmark::kMicrosecond);

}  // namespace
