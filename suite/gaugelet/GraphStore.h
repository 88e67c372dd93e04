#pragma once
// The history logs on disk and the ring each writing bank keeps in memory.
//
// CNibGraphStore is one log file as one process sees it. The writer
// replaces the whole file at most every 10 s (UTC system time): the ring is
// written to a file beside the log and renamed over it, so a reader in
// another process meets the old file or the new one, never a mix. The
// reader copies a file only when its last-write time changed since it last
// looked; a file that is not a ring (another length, an index outside the
// ring, a wrapped flag other than 0 or 1) reads as an empty ring.
//
// HistoryRecorder is a bank's ring with its time base: the tick at which
// slot 0 began. A step fills the slots that became due since the last one,
// interpolated between the previous and the current value, so the ring
// advances one slot about every 15 s.

#include <platform/Types.h>

#include <cstdint>
#include <string>

#include "contracts/HistoryLog.h"

namespace gaugelet {

class CNibGraphStore {
 public:
  // Remembers the path and stamps the last own write with the current UTC
  // time (so the first write comes 10 s later). A second call changes
  // nothing. Returns 1.
  int Open(const std::u16string& path);
  // Replaces the file with the ring when 10 s or more passed since the last
  // own write; TRUE when the file was replaced.
  BOOL Write(const HistoryRing& ring);
  // 1 when the file changed since the last look and `out` now holds what it
  // has (an empty ring when it is not a ring), else 0 (unchanged, missing,
  // a folder, unreadable).
  int GetData(HistoryRing& out);

  bool Opened() const { return opened_; }
  const std::u16string& Path() const { return path_; }

 private:
  std::u16string path_;
  bool opened_ = false;
  FILETIME lastSeen_{};
  bool seenAny_ = false;
  std::int64_t lastWriteUtcMs_ = 0;
};

// The log file of a kind in the install folder (the root when the folder
// is empty).
std::u16string HistoryLogPath(const std::u16string& installDir, HistoryLog log);

// Whether `tick` has reached `due` (on the 32-bit tick, which wraps).
inline bool Reached(DWORD tick, DWORD due) { return static_cast<std::int32_t>(tick - due) >= 0; }

// How many slots are due at `elapsed` ms after the time base with the
// newest sample at `index`: t = (elapsed - index * 15000) / 15000 and its
// whole part n; nothing due (n = 0) until elapsed passes (index + 1) * 15 s.
struct SlotsDue {
  double t = 0;
  int n = 0;
};
SlotsDue SlotsDueAt(DWORD elapsed, int index);

class HistoryRecorder {
 public:
  // Starts a new, empty ring whose slot 0 begins at `tick`.
  void Start(DWORD tick);
  // One step of the battery and memory banks: for each of the n - 1 slots
  // beyond the first that are due, advance the index (wrapping to 0 and
  // restarting the time base at `tick`) and store previous + (current -
  // previous) * i / t. Returns whether a slot was stored.
  bool Step(DWORD tick, int previous, int current);
  // The tick from which a Step stores a slot.
  DWORD DueTick() const { return timeBase_ + static_cast<DWORD>(ring_.index + 2) * kHistorySlotMs; }

  const HistoryRing& Ring() const { return ring_; }
  // The sample at the newest slot.
  int Newest() const { return ring_.samples[static_cast<std::size_t>(ring_.index)]; }

 private:
  HistoryRing ring_;
  DWORD timeBase_ = 0;
};

}  // namespace gaugelet
