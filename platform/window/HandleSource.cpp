/*
 * Hands out window numbers. LocalHandleSource carves blocks of even numbers from the device's
 * range under its lock. HandleAllocator takes single numbers from its current block and checks
 * each new block from any source before using it.
 */
#include "window/HandleSource.h"

namespace platform {

LocalHandleSource::LocalHandleSource(WindowId start) : next_(start & ~WindowId{1}) {}

Result<HandleBlock> LocalHandleSource::NextBlock() {
  std::lock_guard guard(lock_);
  if (next_ < kFirstWindowId || next_ >= kWindowIdLimit) {
    return MakeError(ERROR_NOT_ENOUGH_MEMORY, "the device has no window numbers left");
  }
  // Numbers step by 2, so a block holds at most half the remaining span. For example, 10 numbers
  // left gives a block of 5, not 256.
  const std::uint32_t left = (kWindowIdLimit - next_) / 2;
  const HandleBlock block{next_, left < kBlockSize ? left : kBlockSize};
  next_ += block.count * 2;
  return block;
}

Result<WindowId> HandleAllocator::Next(HandleSource& source) {
  if (block_.count == 0) {
    auto block = source.NextBlock();
    if (!block) return block.error();
    if (block->count == 0 || (block->first & 1) != 0 || block->first < kFirstWindowId ||
        block->first + std::uint64_t{block->count} * 2 > kWindowIdLimit) {
      return MakeError(ERROR_INVALID_DATA, "the handle source gave a block outside the window numbers");
    }
    block_ = *block;
  }
  const WindowId id = block_.first;
  block_.first += 2;
  --block_.count;
  return id;
}

}  // namespace platform
