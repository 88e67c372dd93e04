/*
 * Checks how /proc/meminfo and the process's status file become a MEMORYSTATUS record. Sizes in kB
 * are turned into bytes, and the memory load is the used share of physical memory. Hosts larger
 * than 32 bits are scaled so that their ratios hold. Bad or absent meminfo text leaves a zeroed
 * record with only its length set.
 */
#include <gtest/gtest.h>

#include "SensorFixture.h"
#include "platform/Memory.h"
#include "sensors/HostMemory.h"

namespace platform {
namespace {

using testing::ScopedHostPaths;

constexpr const char* kMeminfo =
    "MemTotal:        2000000 kB\n"
    "MemFree:          100000 kB\n"
    "MemAvailable:     500000 kB\n"
    "Buffers:           20000 kB\n"
    "Cached:           300000 kB\n"
    "SwapTotal:       1000000 kB\n"
    "SwapFree:         250000 kB\n";

TEST(MemoryStatusTest, TheFieldsComeFromMeminfo) {
  ScopedHostPaths host;
  host.Write("proc/meminfo", kMeminfo);
  host.Write("proc/self/status", "Name:\tvimo\nVmSize:\t  102400 kB\nVmRSS:\t 2048 kB\n");
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwLength, sizeof status);
  // 2000000 kB × 1024 = 2'048'000'000 bytes. With 500000 kB available, 75 % is in use.
  EXPECT_EQ(status.dwTotalPhys, 2'048'000'000u);
  EXPECT_EQ(status.dwAvailPhys, 512'000'000u);
  EXPECT_EQ(status.dwMemoryLoad, 75u);
  EXPECT_EQ(status.dwTotalPageFile, 1'024'000'000u);
  EXPECT_EQ(status.dwAvailPageFile, 256'000'000u);
  EXPECT_LE(status.dwTotalVirtual, 0x80000000u);
  // VmSize of 102400 kB is 104'857'600 bytes, capped at the total virtual size.
  EXPECT_EQ(status.dwTotalVirtual - status.dwAvailVirtual, std::min<DWORD>(104'857'600u, status.dwTotalVirtual));
}

TEST(MemoryStatusTest, OldKernelsWithoutMemAvailable) {
  auto memory = ParseMeminfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n");
  ASSERT_TRUE(memory.has_value());
  // Without MemAvailable, available is free plus buffers plus cached: 100 + 50 + 250 = 400 kB.
  EXPECT_EQ(memory->availPhys, 400u * 1024);
  EXPECT_EQ(memory->totalSwap, 0u);
}

TEST(MemoryStatusTest, BadMeminfoReadsAsNoMemory) {
  // Empty text, an unparsable, negative or zero MemTotal, and text with no MemTotal line are all
  // refused.
  for (const char* text : {"", "MemTotal: lots kB\n", "MemFree: 5 kB\n", "MemTotal: -5 kB\n", "MemTotal: 0 kB\n"}) {
    EXPECT_FALSE(ParseMeminfo(text).has_value()) << text;
  }
  ScopedHostPaths host;  // no proc/meminfo at all
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwLength, sizeof status);
  EXPECT_EQ(status.dwTotalPhys, 0u);
  EXPECT_EQ(status.dwMemoryLoad, 0u);
  // Called with null only to show that it returns without faulting.
  GlobalMemoryStatus(nullptr);
}

TEST(MemoryStatusTest, LargeHostsKeepTheirShareInThirtyTwoBits) {
  HostMemory memory;
  memory.totalPhys = std::uint64_t{16} << 30;
  memory.availPhys = std::uint64_t{4} << 30;
  memory.totalSwap = std::uint64_t{8} << 30;
  memory.availSwap = std::uint64_t{8} << 30;
  // 16 GiB does not fit in 32 bits, so the total is clamped to 0xFFFFFFFF and the available
  // quarter scales to 0x3FFFFFFF. The load, 75, comes from the unscaled 4 of 16 GiB.
  const MEMORYSTATUS status = MemoryStatusOf(memory, std::uint64_t{2} << 30);
  EXPECT_EQ(status.dwTotalPhys, 0xFFFFFFFFu);
  EXPECT_EQ(status.dwAvailPhys, 0x3FFFFFFFu) << "a quarter stays a quarter";
  EXPECT_EQ(status.dwMemoryLoad, 75u);
  EXPECT_EQ(status.dwAvailPageFile, status.dwTotalPageFile);
  EXPECT_EQ(status.dwTotalVirtual, 0x80000000u);
}

TEST(MemoryStatusTest, TheRealHostReadsConsistently) {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_GT(status.dwTotalPhys, 0u) << "every Linux host has /proc/meminfo";
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_LE(status.dwAvailVirtual, status.dwTotalVirtual);
  EXPECT_GT(status.dwTotalVirtual - status.dwAvailVirtual, 0u) << "this process maps something";
}

}  // namespace
}  // namespace platform
