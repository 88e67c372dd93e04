/*
 * Keeps history rings on disk and in memory. CNibGraphStore writes a ring to a file beside the log
 * and renames it over the log; it reads the log back only when the file's last-write time has
 * changed. HistoryRecorder fills ring slots at 15 s steps from a time base. Open must come first:
 * Write and GetData do nothing until it has run.
 */
#include "GraphStore.h"

#include <platform/Files.h>
#include <platform/Handles.h>

#include <array>

#include "Bank.h"

namespace gaugelet {

namespace {

constexpr std::int64_t kWriteEveryMs = 10000;
constexpr char16_t kAsideSuffix[] = u".new";

// Owns a handle from CreateFile and closes it when it leaves scope; a failed CreateFile returns
// INVALID_HANDLE_VALUE, so that and null both count as no handle.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (Valid()) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Compares the two halves of the time, so a file rewritten within the same tick of its clock looks
// unchanged.
bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

int CNibGraphStore::Open(const std::u16string& path) {
  if (opened_) return 1;
  lastWriteUtcMs_ = NowUtcMs();
  path_ = path;
  opened_ = true;
  return 1;
}

BOOL CNibGraphStore::Write(const HistoryRing& ring) {
  if (!opened_) return FALSE;
  const std::int64_t now = NowUtcMs();
  // Measured both ways: a clock set back must not stop the writes for as
  // long as it went back.
  const std::int64_t since = now - lastWriteUtcMs_;
  // Example: last write at 100000 ms and now 95000 gives since = -5000, so no write; now 80000
  // gives -20000, so it writes and stamps 80000.
  if (since < kWriteEveryMs && since > -kWriteEveryMs) return FALSE;
  // The stamp is set before the attempt, so a failed write also waits another 10 s.
  lastWriteUtcMs_ = now;
  const std::u16string aside = path_ + kAsideSuffix;
  const auto bytes = ring.Bytes();
  {
    FileHandle file(CreateFile(aside.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return FALSE;
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
      // A short or failed write leaves no partial file beside the log.
      DeleteFile(aside.c_str());
      return FALSE;
    }
  }
  if (!MoveFileEx(aside.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFile(aside.c_str());
    return FALSE;
  }
  return TRUE;
}

int CNibGraphStore::GetData(HistoryRing& out) {
  if (!opened_) return 0;
  FileHandle file(CreateFile(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return 0;
  FILETIME written{};
  if (!GetFileTime(file.Get(), nullptr, nullptr, &written)) return 0;
  // The first look always reads; later looks skip a file whose write time has not moved.
  if (seenAny_ && SameTime(written, lastSeen_)) return 0;
  // One byte more than a ring, to tell a longer file from a ring.
  std::array<std::uint8_t, kHistoryFileBytes + 1> bytes{};
  DWORD read = 0;
  if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return 0;
  // The time counts as seen even when the bytes do not parse, so the same bad file is not read
  // again.
  lastSeen_ = written;
  seenAny_ = true;
  // Only the bytes actually read are passed on; a longer file fills all kHistoryFileBytes + 1 and
  // fails to parse as a ring.
  const auto ring = HistoryRing::Parse(std::span<const std::uint8_t>(bytes.data(), read));
  out = ring ? *ring : HistoryRing{};
  return 1;
}

std::u16string HistoryLogPath(const std::u16string& installDir, HistoryLog log) {
  return HistoryLogPathIn(installDir, HistoryLogOf(log));
}

// Example: elapsed 50000 at index 1 passes 30000, so t = (50000 - 15000) / 15000 = 2.33 and n = 2.
SlotsDue SlotsDueAt(DWORD elapsed, int index) {
  SlotsDue due;
  if (elapsed <= static_cast<DWORD>(index + 1) * kHistorySlotMs) return due;
  due.t = (static_cast<double>(elapsed) - static_cast<double>(index) * kHistorySlotMs) / kHistorySlotMs;
  due.n = static_cast<int>(due.t);
  return due;
}

void HistoryRecorder::Start(DWORD tick) {
  ring_ = HistoryRing{};
  timeBase_ = tick;
}

bool HistoryRecorder::Step(DWORD tick, int previous, int current) {
  const SlotsDue due = SlotsDueAt(tick - timeBase_, ring_.index);
  // n = 1 only means the newest slot is still current; at least two must be due before a new slot
  // is stored.
  if (due.n <= 1) return false;
  for (int i = 1; i < due.n; ++i) {
    ++ring_.index;
    if (ring_.index >= kHistorySlots) {
      ring_.index = 0;
      ring_.wrapped = 1;
      // After a wrap the time base restarts at this tick, so index 0 counts from now.
      timeBase_ = tick;
    }
    // With n = 2 and t = 2.33, one slot is stored at previous + (current - previous) / 2.33. The
    // cast to a byte truncates the result.
    const double value = previous + (current - previous) * i / due.t;
    ring_.samples[static_cast<std::size_t>(ring_.index)] = static_cast<std::uint8_t>(value);
  }
  return true;
}

}  // namespace gaugelet
