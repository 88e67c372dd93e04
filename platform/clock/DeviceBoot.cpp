/*
 * Keeps the instant the device booted and its clock rate, shared by every process of one device
 * root through a boot-clock file in the root's run folder. DeviceBootTiming caches the timing per
 * root generation under bootLock. It loads it through LoadBootTiming, which falls back to this
 * process's start at rate 1 when the file is absent, from an earlier host boot, malformed or in
 * the future. RecordDeviceBoot writes the file and then updates the cache, so this process
 * switches at once; BootDeviceClock does this with the rate from device.ini.
 */
#include "clock/DeviceBoot.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "base/HostFile.h"
#include "root/DeviceRoot.h"
#include "root/IniFile.h"

namespace platform {
namespace {

constexpr const char* kBootFileName = "boot-clock";

// Taken when the platform library is loaded, which is as close to the
// process's start as a library can see.
const std::int64_t processStart = MonotonicNow();

std::mutex bootLock;
// 0 until the first load; DeviceBootTiming reloads whenever this differs from the root's
// Generation().
std::uint64_t bootGeneration = 0;  // the root generation bootInstant belongs to
std::int64_t bootInstant = 0;
int bootRate = 1;

std::filesystem::path BootFile(const DeviceRoot& root) { return root.RunDir() / kBootFileName; }

// The boot instant of root, from its record; reasons it cannot be used go
// to stderr once, and the file is left for whoever wrote it.
BootTiming LoadBootTiming(const DeviceRoot& root) {
  // The fallback: ticks count from when this process loaded the library, at rate 1.
  const BootTiming standalone{processStart, 1};
  const auto path = BootFile(root);
  auto text = ReadHostFile(path);
  if (!text) return standalone;  // no device has booted this root
  auto record = ParseBootRecord(*text);
  std::string problem;
  if (!record) {
    problem = record.error().message;
  } else if (record->hostBootId != HostBootId()) {
    // CLOCK_MONOTONIC starts again with each host boot, so a record from an earlier one measures
    // from another base and is dropped without a message.
    return standalone;  // left from before the host restarted
  } else if (record->monotonicNs > MonotonicNow()) {
    // An instant after now cannot be a boot that already happened.
    problem = "the boot instant lies in the future";
  } else {
    return BootTiming{record->monotonicNs, record->rate};
  }
  std::fprintf(stderr, "[%d] clock: ignoring the boot record %s (%s); ticks count from this process's start\n",
               static_cast<int>(::getpid()), path.c_str(), problem.c_str());
  return standalone;
}

Result<int> ParseRate(std::string_view text) {
  int rate = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, rate);
  // "60" gives 60; "0", "-3", "3601", "1.5" and " 60" are rejected, the last two because
  // from_chars stops early or finds nothing to read.
  if (error != std::errc() || stop != end || rate < 1 || rate > kMaxClockRate) {
    return MakeError(ERROR_INVALID_DATA, "rate is not a whole number from 1 to " + std::to_string(kMaxClockRate) +
                                             ": \"" + std::string(text) + "\"");
  }
  return rate;
}

}  // namespace

std::string FormatBootRecord(const BootRecord& record) {
  // Writes INI text: a comment line, a [boot] section, and the host, monotonic_ns and rate keys
  // that ParseBootRecord reads back.
  return "; The instant this device booted, written by the device program.\n[boot]\nhost=" + record.hostBootId +
         "\nmonotonic_ns=" + std::to_string(record.monotonicNs) + "\nrate=" + std::to_string(record.rate) + "\n";
}

Result<BootRecord> ParseBootRecord(std::string_view text) {
  auto ini = IniFile::Parse(text);
  if (!ini) return ini.error();
  const auto host = ini->Get("boot", "host");
  const auto instant = ini->Get("boot", "monotonic_ns");
  if (!host || !instant) return MakeError(ERROR_INVALID_DATA, "the record lacks [boot] host= or monotonic_ns=");
  BootRecord record{*host, 0};
  const char* end = instant->data() + instant->size();
  const auto [stop, error] = std::from_chars(instant->data(), end, record.monotonicNs);
  // Trailing characters or a negative count make the record unusable.
  if (error != std::errc() || stop != end || record.monotonicNs < 0) {
    return MakeError(ERROR_INVALID_DATA, "monotonic_ns is not a count of nanoseconds: \"" + *instant + "\"");
  }
  // Records written before devices had a rate run at 1.
  if (const auto rate = ini->Get("boot", "rate")) {
    auto parsed = ParseRate(*rate);
    // A rate that is present but bad rejects the whole record instead of falling back to 1.
    if (!parsed) return parsed.error();
    record.rate = *parsed;
  }
  return record;
}

std::int64_t MonotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

const std::string& HostBootId() {
  // Read once, on the first call; trailing newlines and spaces are stripped, and a file that
  // cannot be read gives an empty id.
  static const std::string id = [] {
    auto text = ReadHostFile("/proc/sys/kernel/random/boot_id");
    std::string value = text ? std::move(*text) : std::string();
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    return value;
  }();
  return id;
}

BootTiming DeviceBootTiming() {
  const auto root = DeviceRoot::Current();
  std::lock_guard lock(bootLock);
  // A new root generation, as after a soft reset, makes the record be read again; otherwise the
  // cached timing is returned without touching the file.
  if (bootGeneration != root->Generation()) {
    const BootTiming timing = LoadBootTiming(*root);
    bootInstant = timing.instant;
    bootRate = timing.rate;
    bootGeneration = root->Generation();
  }
  return BootTiming{bootInstant, bootRate};
}

std::int64_t DeviceBootInstant() { return DeviceBootTiming().instant; }

Result<int> ConfiguredClockRate() {
  const auto value = DeviceRoot::Current()->Config().Get("clock", "rate");
  // No [clock] rate= means rate 1; a bad value fails with its message prefixed by "device.ini
  // [clock] ".
  if (!value) return 1;
  auto rate = ParseRate(*value);
  if (!rate) return MakeError(ERROR_INVALID_DATA, "device.ini [clock] " + rate.error().message);
  return rate;
}

Result<void> BootDeviceClock() {
  auto rate = ConfiguredClockRate();
  if (!rate) return rate.error();
  return RecordDeviceBoot(MonotonicNow(), *rate);
}

Result<void> RecordDeviceBoot(std::int64_t monotonicNs, int rate) {
  const auto root = DeviceRoot::Current();
  // The file is written before the cache changes, so when writing fails this process keeps its old
  // timing and the error is returned.
  if (auto written = ReplaceHostFile(BootFile(*root), FormatBootRecord({HostBootId(), monotonicNs, rate})); !written) {
    return written;
  }
  // Updating the cache under the lock makes this process use the new instant at once, without
  // reading the file back.
  std::lock_guard lock(bootLock);
  bootInstant = monotonicNs;
  bootRate = rate;
  bootGeneration = root->Generation();
  return {};
}

}  // namespace platform
