#pragma once
// Where window numbers come from. Numbers are unique on the whole device, so
// each process takes them in blocks: standalone from a local source, under
// the device from blocks the device hands out. A process never reuses a
// number, so a stale handle can never reach a newer window.

#include <cstdint>
#include <mutex>

#include "base/Result.h"
#include "window/WindowId.h"

namespace platform {

// The numbers first, first + 2, ... first + 2 * (count - 1).
struct HandleBlock {
  WindowId first = kNoWindow;
  std::uint32_t count = 0;
};

class HandleSource {
 public:
  virtual ~HandleSource() = default;
  // A fresh block, or an error when the device's numbers are used up.
  // Thread-safe.
  virtual Result<HandleBlock> NextBlock() = 0;
};

// The standalone source: blocks counted up from kFirstWindowId.
class LocalHandleSource final : public HandleSource {
 public:
  static constexpr std::uint32_t kBlockSize = 256;

  // start lets a test begin near the end of the range.
  explicit LocalHandleSource(WindowId start = kFirstWindowId);
  Result<HandleBlock> NextBlock() override;

 private:
  std::mutex lock_;
  WindowId next_;
};

// Hands out single numbers from the current block, asking the source for
// the next block when one runs out. Not thread-safe: the window manager
// calls it under its lock.
class HandleAllocator {
 public:
  Result<WindowId> Next(HandleSource& source);
  // Forgets the current block, as when the source is replaced.
  void Reset() { block_ = {}; }

 private:
  HandleBlock block_;
};

}  // namespace platform
