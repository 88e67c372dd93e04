#pragma once
// A number every process of the device shares through a small mapped file,
// counting the registry's writes. It lets a process keep what it read from
// the database and trust it without asking the database again, which would
// take the database's file locks every time.
//
// A writer, holding the database's write lock, makes the number odd before
// it changes anything and even (and larger) after its commit or rollback. A
// reader that sees the same even number before and after reading the
// database knows that no commit happened in between, so what it read is the
// registry as of that number.
//
// The commit gives up the database's write lock before the number turns even
// again, so writers also hold a lock on the counter file from odd to even:
// the next writer cannot make the number odd while the last one has yet to
// make it even. A writer that dies half-way leaves the number odd and its
// lock released; readers stop trusting what they keep until the next writer
// makes the number even again.
//
// Every process that writes the registry must go through this protocol; a
// change made by other means (an SQLite shell) is not seen by the processes'
// caches until their next registry write.

#include <cstdint>
#include <filesystem>

#include "base/Result.h"

namespace platform {

class ChangeCounter {
 public:
  // Maps the counter file, creating it (zero) when missing.
  static Result<ChangeCounter> Open(const std::filesystem::path& file);

  ChangeCounter(ChangeCounter&& other) noexcept;
  ChangeCounter& operator=(ChangeCounter&&) = delete;
  ChangeCounter(const ChangeCounter&) = delete;
  ChangeCounter& operator=(const ChangeCounter&) = delete;
  ~ChangeCounter();

  std::uint64_t Load() const;
  static bool IsStable(std::uint64_t value) { return value % 2 == 0; }
  // BeginWrite with the database's write lock held, before the first change;
  // EndWrite after the commit or rollback. Waits for a writer of another
  // process that has committed and not yet called EndWrite.
  // BeginWrite returns the value before it, EndWrite the value after it.
  std::uint64_t BeginWrite();
  std::uint64_t EndWrite();

 private:
  ChangeCounter(int fd, void* mapping) : fd_(fd), mapping_(mapping) {}
  std::uint64_t* Word() const { return static_cast<std::uint64_t*>(mapping_); }
  int fd_;
  void* mapping_;
};

}  // namespace platform
