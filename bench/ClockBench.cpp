// What the clock costs its callers: the tick count is read by every timer
// and message loop, local time by every clock face and status line.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchRoot.h"
#include "clock/CivilTime.h"
#include "clock/Clock.h"
#include "clock/ManualClock.h"
#include "clock/TimeZoneQueries.h"
#include "platform/Clock.h"
#include "root/DeviceRoot.h"

namespace {

// The owner is in a zone that has daylight time.
const BenchRoot root("[owner]\ntimezone=Europe/Berlin\nlocale=en_US\n");

void BM_GetTickCount(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetTickCount());
}
BENCHMARK(BM_GetTickCount);
BENCHMARK(BM_GetTickCount)->Threads(2);

void BM_GetTickCountManualClock(benchmark::State& state) {
  const auto previous =
      platform::InstallClock(std::make_shared<platform::ManualClock>(platform::FileTimeOf(2025, 7, 15)));
  for (auto _ : state) benchmark::DoNotOptimize(GetTickCount());
  platform::InstallClock(previous);
}
BENCHMARK(BM_GetTickCountManualClock);

void BM_GetSystemTime(benchmark::State& state) {
  SYSTEMTIME now{};
  for (auto _ : state) {
    GetSystemTime(&now);
    benchmark::DoNotOptimize(now);
  }
}
BENCHMARK(BM_GetSystemTime);

void BM_GetLocalTime(benchmark::State& state) {
  SYSTEMTIME now{};
  for (auto _ : state) {
    GetLocalTime(&now);
    benchmark::DoNotOptimize(now);
  }
}
BENCHMARK(BM_GetLocalTime);
BENCHMARK(BM_GetLocalTime)->Threads(2);

void BM_FileTimeToLocalFileTime(benchmark::State& state) {
  const FILETIME utc = platform::ToFileTime(platform::FileTimeOf(2025, 1, 15, 12));
  FILETIME local{};
  for (auto _ : state) {
    FileTimeToLocalFileTime(&utc, &local);
    benchmark::DoNotOptimize(local);
  }
}
BENCHMARK(BM_FileTimeToLocalFileTime);

void BM_GetTimeZoneInformation(benchmark::State& state) {
  TIME_ZONE_INFORMATION info{};
  for (auto _ : state) benchmark::DoNotOptimize(GetTimeZoneInformation(&info));
}
BENCHMARK(BM_GetTimeZoneInformation);

// The world clock's question, for a zone that is already known.
void BM_ZoneOffsetMinutes(benchmark::State& state) {
  const std::uint64_t utc = platform::FileTimeOf(2025, 7, 15, 12);
  for (auto _ : state) benchmark::DoNotOptimize(platform::ZoneOffsetMinutes("America/New_York", utc));
}
BENCHMARK(BM_ZoneOffsetMinutes);

}  // namespace
