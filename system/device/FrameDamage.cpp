#include "device/FrameDamage.h"

#include "window/RectMath.h"

namespace platform::device {

void FrameDamage::Record(std::uint64_t frame, const RECT& area) {
  if (!frames_.empty() && frame != frames_.back().frame + 1) frames_.clear();
  frames_.push_back(Entry{frame, area});
  if (frames_.size() > kFrames) frames_.pop_front();
}

RECT FrameDamage::Since(std::uint64_t shown, int width, int height) const {
  const RECT screen{0, 0, width, height};
  if (frames_.empty() || shown == 0 || shown > frames_.back().frame) return screen;
  if (shown == frames_.back().frame) return RECT{0, 0, 0, 0};
  // Every frame after `shown` must be remembered: the first one kept may
  // be at most shown + 1.
  if (frames_.front().frame > shown + 1) return screen;
  RECT changed{0, 0, 0, 0};
  for (const Entry& entry : frames_) {
    if (entry.frame > shown) changed = BoundingRect(changed, entry.area);
  }
  return IntersectRects(changed, screen);
}

}  // namespace platform::device
