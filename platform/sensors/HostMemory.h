#pragma once
// The host's memory as /proc reports it, and its fit into the handheld's
// 32-bit MEMORYSTATUS.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/Memory.h"

namespace platform {

struct HostMemory {
  std::uint64_t totalPhys = 0;
  std::uint64_t availPhys = 0;
  std::uint64_t totalSwap = 0;
  std::uint64_t availSwap = 0;
  std::uint64_t mappedByProcess = 0;  // VmSize of this process
};

// Parses /proc/meminfo text ("MemTotal:  16314056 kB" lines). MemAvailable
// is used when the kernel gives it, else MemFree + Buffers + Cached. Nothing
// without a MemTotal.
std::optional<HostMemory> ParseMeminfo(std::string_view text);
// The kB value of one "Name: value kB" line of a /proc status file.
std::optional<std::uint64_t> ProcKilobytes(std::string_view text, std::string_view name);

// Reads proc/meminfo and proc/self/status below the given /proc folder.
std::optional<HostMemory> ReadHostMemory(const std::filesystem::path& proc);

// The record from a reading; virtualLimit is the address space a process
// may use. Byte counts that do not fit 32 bits are scaled as the header
// of GlobalMemoryStatus says.
MEMORYSTATUS MemoryStatusOf(const HostMemory& memory, std::uint64_t virtualLimit);

}  // namespace platform
