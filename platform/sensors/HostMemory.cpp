/*
 * Reads /proc memory figures and maps them onto the 32-bit MEMORYSTATUS record. ProcKilobytes
 * finds one named line and converts kB to bytes. ParseMeminfo gathers physical and swap amounts
 * with it, and ReadHostMemory adds this process's VmSize from self/status. MemoryStatusOf then
 * derives the load percentage and fits each total and available pair into DWORDs through Fit.
 */
#include "sensors/HostMemory.h"

#include <algorithm>
#include <tuple>

#include "sensors/HostText.h"

namespace platform {
namespace {

constexpr std::uint64_t kMaxDword = 0xFFFFFFFFu;

// A total and an available amount in DWORDs: as they are when the total
// fits, else the total becomes the largest DWORD and the available amount
// keeps its share of it.
std::pair<DWORD, DWORD> Fit(std::uint64_t total, std::uint64_t avail) {
  // avail is clamped to total first, so the share never exceeds 1.
  avail = std::min(avail, total);
  if (total <= kMaxDword) return {static_cast<DWORD>(total), static_cast<DWORD>(avail)};
  // With total 8 GiB and avail 2 GiB, the share is 0.25, giving total 0xFFFFFFFF and avail
  // 1073741823 after truncation.
  const auto share = static_cast<long double>(avail) / static_cast<long double>(total);
  return {static_cast<DWORD>(kMaxDword), static_cast<DWORD>(share * static_cast<long double>(kMaxDword))};
}

}  // namespace

// Only the first line whose name before ':' matches exactly counts; a bad value there gives
// nothing rather than searching further.
std::optional<std::uint64_t> ProcKilobytes(std::string_view text, std::string_view name) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || line.substr(0, colon) != name) continue;
    std::string_view value = TrimBlanks(line.substr(colon + 1));
    // The "kB" suffix is optional, so a bare number also counts as kilobytes.
    if (value.size() >= 2 && value.substr(value.size() - 2) == "kB") value.remove_suffix(2);
    const auto number = ParseInteger(value);
    // Refusing values above kMaxDword << 20 kB keeps the ×1024 far inside 64 bits.
    if (!number || *number < 0 || static_cast<std::uint64_t>(*number) > (kMaxDword << 20)) return std::nullopt;
    return static_cast<std::uint64_t>(*number) * 1024;
  }
  return std::nullopt;
}

std::optional<HostMemory> ParseMeminfo(std::string_view text) {
  HostMemory memory;
  const auto total = ProcKilobytes(text, "MemTotal");
  // A zero total is treated like a missing one.
  if (!total || *total == 0) return std::nullopt;
  memory.totalPhys = *total;
  // Without MemAvailable, the estimate adds MemFree, Buffers and Cached, each missing one counting
  // as 0.
  if (auto available = ProcKilobytes(text, "MemAvailable")) {
    memory.availPhys = *available;
  } else {
    memory.availPhys = ProcKilobytes(text, "MemFree").value_or(0) + ProcKilobytes(text, "Buffers").value_or(0) +
                       ProcKilobytes(text, "Cached").value_or(0);
  }
  memory.availPhys = std::min(memory.availPhys, memory.totalPhys);
  memory.totalSwap = ProcKilobytes(text, "SwapTotal").value_or(0);
  memory.availSwap = std::min(ProcKilobytes(text, "SwapFree").value_or(0), memory.totalSwap);
  return memory;
}

std::optional<HostMemory> ReadHostMemory(const std::filesystem::path& proc) {
  const auto meminfo = ReadSmallHostFile(proc / "meminfo");
  if (!meminfo) return std::nullopt;
  auto memory = ParseMeminfo(*meminfo);
  if (!memory) return std::nullopt;
  // A missing status file leaves mappedByProcess at 0 instead of failing the reading.
  if (const auto status = ReadSmallHostFile(proc / "self" / "status")) {
    memory->mappedByProcess = ProcKilobytes(*status, "VmSize").value_or(0);
  }
  return memory;
}

MEMORYSTATUS MemoryStatusOf(const HostMemory& memory, std::uint64_t virtualLimit) {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  if (memory.totalPhys > 0) {
    const std::uint64_t used = memory.totalPhys - std::min(memory.availPhys, memory.totalPhys);
    // The load rounds to nearest: 3 of 8 GiB used gives (300+4)/8 = 38.
    status.dwMemoryLoad = static_cast<DWORD>((used * 100 + memory.totalPhys / 2) / memory.totalPhys);
  }
  std::tie(status.dwTotalPhys, status.dwAvailPhys) = Fit(memory.totalPhys, memory.availPhys);
  std::tie(status.dwTotalPageFile, status.dwAvailPageFile) = Fit(memory.totalSwap, memory.availSwap);
  // Capping mapped at virtualLimit keeps the subtraction below from wrapping.
  const std::uint64_t mapped = std::min(memory.mappedByProcess, virtualLimit);
  std::tie(status.dwTotalVirtual, status.dwAvailVirtual) = Fit(virtualLimit, virtualLimit - mapped);
  return status;
}

}  // namespace platform
