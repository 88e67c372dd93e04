// What programs feel of the kernel objects: how soon a thread waiting on an
// event runs after another thread sets it, and how long a program takes from
// CreateProcess until its WinMain has run (started, run and ended, waited
// for through its process handle).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <thread>

#include "BenchRoot.h"
#include "platform/Processes.h"
#include "platform/Synch.h"

namespace {

// Two threads hand a turn back and forth through two auto-reset events; one
// iteration is one set-to-wake in each direction.
void EventSetToWake(benchmark::State& state) {
  HANDLE ping = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE pong = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread partner([&] {
    const HANDLE waits[] = {ping, stop};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) SetEvent(pong);
  });
  for (auto _ : state) {
    SetEvent(ping);
    WaitForSingleObject(pong, INFINITE);
  }
  SetEvent(stop);
  partner.join();
  state.SetItemsProcessed(2 * state.iterations());
  CloseHandle(ping);
  CloseHandle(pong);
  CloseHandle(stop);
}
BENCHMARK(EventSetToWake)->UseRealTime();

// A program that returns from WinMain at once, started alone (no device).
void CreateProcessToWinMain(benchmark::State& state) {
  BenchRoot root("");
  const auto folder = root.Path() / "Program Files" / "Bench";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(VOLTORA_BENCH_CHILD, folder / "Child.exe");
  for (auto _ : state) {
    std::u16string line = u"exit 0";
    PROCESS_INFORMATION info{};
    if (!CreateProcess(u"\\Program Files\\Bench\\Child.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       nullptr, &info)) {
      state.SkipWithError("CreateProcess failed");
      break;
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
}
BENCHMARK(CreateProcessToWinMain)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
