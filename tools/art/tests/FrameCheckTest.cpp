#include "FrameCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace art {
namespace {

constexpr Rgb kKey{255, 0, 255};

// A picture of grid.Count() frames of 3x2 pixels, all key except one drawn
// pixel in each frame listed in drawn (at the frame's bottom-right corner,
// so that a check that reads the wrong cell misses it).
RgbRaster Frames(FrameGrid grid, const std::vector<int>& drawn) {
  const Size frame{3, 2};
  RgbRaster picture(Size{frame.width * grid.columns, frame.height * grid.rows});
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      std::uint8_t* p = picture.Pixel(x, y);
      p[0] = kKey.red;
      p[1] = kKey.green;
      p[2] = kKey.blue;
    }
  }
  for (int index : drawn) {
    const int column = index % grid.columns;
    const int row = index / grid.columns;
    picture.Pixel(column * frame.width + frame.width - 1, row * frame.height + frame.height - 1)[1] = 1;
  }
  return picture;
}

TEST(FrameCheck, NamesTheFirstEmptyFrame) {
  struct Case {
    FrameGrid grid;
    std::vector<int> drawn;
    const char* expected;  // null when every frame is drawn
  };
  const Case cases[] = {
      {{1, 1}, {0}, nullptr},
      {{1, 1}, {}, "frame 0 of frames 0 to 0 (column 0, row 0) is empty"},
      {{3, 1}, {0, 1, 2}, nullptr},
      {{3, 1}, {0, 2}, "frame 1 of frames 0 to 2 (column 1, row 0) is empty"},
      {{1, 4}, {0, 1, 2}, "frame 3 of frames 0 to 3 (column 0, row 3) is empty"},
      {{2, 3}, {0, 1, 2, 3, 4, 5}, nullptr},
      {{2, 3}, {0, 1, 2, 4, 5}, "frame 3 of frames 0 to 5 (column 1, row 1) is empty"},
  };
  for (const Case& c : cases) {
    auto checked = CheckFramesDrawn(Frames(c.grid, c.drawn), c.grid, kKey);
    if (c.expected == nullptr) {
      EXPECT_TRUE(checked) << checked.problem().message;
    } else {
      ASSERT_FALSE(checked) << c.expected;
      EXPECT_EQ(checked.problem().message, std::string(c.expected) + ": every pixel is the key colour");
    }
  }
}

}  // namespace
}  // namespace art
