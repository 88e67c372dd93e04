#pragma once
// Which part of the screen each recent frame changed, so that a viewer that
// shows frame N can be sent only what changed since. The window server
// records the rectangle it composed for every frame it publishes; a viewer
// asks for the bounding rectangle of the frames after the one it shows.
// Frames older than the history, or numbers the history never saw (a
// viewer that just connected, or one from before a restart), get the whole
// screen.
//
// Not thread-safe: the window server's lock guards it.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/Types.h"

namespace platform::device {

class FrameDamage {
 public:
  // How many frames it remembers: a viewer further behind gets a full frame.
  static constexpr std::size_t kFrames = 32;

  // Frame `frame` changed `area` (screen coordinates). Frames are recorded
  // in increasing order; a frame that does not follow the newest one
  // forgets the history.
  void Record(std::uint64_t frame, const RECT& area);
  // What changed on a screen of width x height after frame `shown` up to
  // the newest frame recorded: the bounding rectangle of those frames, empty
  // when `shown` is the newest, and the whole screen when any frame after
  // `shown` is not remembered.
  RECT Since(std::uint64_t shown, int width, int height) const;

 private:
  struct Entry {
    std::uint64_t frame = 0;
    RECT area{0, 0, 0, 0};
  };
  std::deque<Entry> frames_;
};

}  // namespace platform::device
