#pragma once
// The 24-hour history logs Gaugelet writes in the suite's install folder and
// the Store view (and `voltora history`) read back. A log file is exactly one
// ring, little-endian:
//
//   offset 0   4 bytes   wrapped: 1 once the index has wrapped past the end, else 0
//   offset 4   4 bytes   index: the slot of the newest sample, 0-5759
//   offset 8   5760      one unsigned byte per 15-second slot
//
// A new ring is all zero. Anything else (another length, an index outside
// 0-5759, a wrapped flag other than 0 or 1) is not a ring: readers take it
// as an empty ring and the writer replaces it at its next write.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr int kHistorySlots = 5760;
inline constexpr int kHistorySlotMs = 15000;
inline constexpr std::size_t kHistoryFileBytes = 8 + kHistorySlots;

struct HistoryRing {
  std::int32_t wrapped = 0;
  std::int32_t index = 0;
  std::array<std::uint8_t, kHistorySlots> samples{};

  bool operator==(const HistoryRing&) const = default;

  // The slot after `slot`, wrapping at the end.
  static constexpr int Next(int slot) { return slot + 1 >= kHistorySlots ? 0 : slot + 1; }

  // The file's bytes.
  std::array<std::uint8_t, kHistoryFileBytes> Bytes() const {
    std::array<std::uint8_t, kHistoryFileBytes> out{};
    PutLittle(out.data(), static_cast<std::uint32_t>(wrapped));
    PutLittle(out.data() + 4, static_cast<std::uint32_t>(index));
    std::memcpy(out.data() + 8, samples.data(), samples.size());
    return out;
  }

  // The ring a file's bytes hold, or nothing when they are not a ring.
  static std::optional<HistoryRing> Parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kHistoryFileBytes) return std::nullopt;
    const std::uint32_t wrapped = GetLittle(bytes.data());
    const std::uint32_t index = GetLittle(bytes.data() + 4);
    if (wrapped > 1 || index >= static_cast<std::uint32_t>(kHistorySlots)) return std::nullopt;
    HistoryRing ring;
    ring.wrapped = static_cast<std::int32_t>(wrapped);
    ring.index = static_cast<std::int32_t>(index);
    std::memcpy(ring.samples.data(), bytes.data() + 8, ring.samples.size());
    return ring;
  }

  // How many slots hold samples: all of them once wrapped, else 0..index.
  int Count() const { return wrapped != 0 ? kHistorySlots : index + 1; }
  // The slot of the n-th sample, oldest first (n in 0..Count()-1).
  int SlotOf(int n) const {
    const int oldest = wrapped != 0 ? Next(index) : 0;
    const int slot = oldest + n;
    return slot >= kHistorySlots ? slot - kHistorySlots : slot;
  }

 private:
  static void PutLittle(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  static std::uint32_t GetLittle(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
  }
};

// The five logs, by the name `voltora history` knows them under.
struct HistoryLogFile {
  const char* name;      // "battery", "memory", "download", "upload", "total"
  const char16_t* file;  // in the install folder
  const char* unit;      // what a sample byte counts
  int scale;             // one sample unit in that unit
};
inline constexpr HistoryLogFile kHistoryLogs[] = {
    {"battery", u"LogBatt.dat", "percent", 1},      {"memory", u"LogMem.dat", "percent", 1},
    {"download", u"LogNetDl.dat", "bytes/s", 4000}, {"upload", u"LogNetUl.dat", "bytes/s", 4000},
    {"total", u"LogNetTT.dat", "bytes/s", 4000},
};
enum class HistoryLog { kBattery, kMemory, kDownload, kUpload, kTotal };
inline constexpr const HistoryLogFile& HistoryLogOf(HistoryLog log) { return kHistoryLogs[static_cast<int>(log)]; }

// The device path of a log in the install folder; an empty folder is the
// root.
inline std::u16string HistoryLogPathIn(std::u16string_view installDir, const HistoryLogFile& log) {
  std::u16string path(installDir);
  if (path.empty() || path.back() != u'\\') path += u'\\';
  return path + log.file;
}
