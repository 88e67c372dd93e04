// What the viewer is sent: the rectangles frames changed, their pictures,
// and the event text that carries them.
#include "device/FrameDamage.h"

#include <gtest/gtest.h>

#include "device/FrameEvents.h"
#include "device/tests/OneWindowServer.h"
#include "window/RectMath.h"

namespace platform::device {
namespace {

TEST(FrameDamage, AnswersTheBoundsOfTheFramesAfterTheOneShown) {
  FrameDamage damage;
  // Frames 2 to 40: frame n changed a 1x1 square at (n, n).
  for (std::uint64_t n = 2; n <= 40; ++n) {
    const auto at = static_cast<LONG>(n);
    damage.Record(n, RECT{at, at, at + 1, at + 1});
  }
  const RECT screen{0, 0, 240, 320};
  struct Case {
    std::uint64_t shown;
    RECT expected;
  } cases[] = {
      {40, RECT{0, 0, 0, 0}},      // the newest: nothing changed since
      {39, RECT{40, 40, 41, 41}},  // one frame behind
      {30, RECT{31, 31, 41, 41}},  // several behind: their bounds
      {8, RECT{9, 9, 41, 41}},     // the oldest remembered is frame 9
      {7, screen},                 // frame 8 is forgotten
      {0, screen},                 // a viewer with nothing yet
      {41, screen},                // a number the device never reached
  };
  for (const Case& c : cases) {
    const RECT got = damage.Since(c.shown, 240, 320);
    EXPECT_TRUE(SameRect(got, c.expected))
        << "shown " << c.shown << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
}

TEST(FrameDamage, AGapInTheNumbersForgetsTheHistory) {
  FrameDamage damage;
  damage.Record(2, RECT{0, 0, 10, 10});
  damage.Record(3, RECT{5, 5, 6, 6});
  damage.Record(9, RECT{1, 1, 2, 2});
  EXPECT_TRUE(SameRect(damage.Since(8, 100, 100), RECT{1, 1, 2, 2}));
  EXPECT_TRUE(SameRect(damage.Since(3, 100, 100), RECT{0, 0, 100, 100}));
  // What lies off the screen (a screen turned smaller) is cut away.
  damage.Record(10, RECT{50, 50, 200, 200});
  EXPECT_TRUE(SameRect(damage.Since(9, 100, 80), RECT{50, 50, 100, 80}));
}

TEST(FrameEvents, Base64MatchesTheStandardVectors) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"\xff\xfe\xfd", "//79"}};
  for (const auto& c : cases) {
    const std::string in = c.in;
    EXPECT_EQ(Base64(reinterpret_cast<const std::uint8_t*>(in.data()), in.size()), c.out) << c.in;
  }
}

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

void Paint(Surface& surface, const RECT& area, Pixel colour) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) surface.Set(x, y, colour);
  }
}

TEST(FrameDamage, ACaptureSinceAFrameHoldsOnlyWhatChanged) {
  testing::OneWindowServer device(kScreenWidth, kScreenHeight, 96);
  const Snapshot full = device.server.CaptureSince(0);
  ASSERT_EQ(full.width, kScreenWidth);
  ASSERT_EQ(full.height, kScreenHeight);
  EXPECT_EQ(full.left, 0);
  EXPECT_EQ(full.top, 0);

  const RECT changed{30, 40, 50, 45};
  Paint(*device.surface, changed, 0x00FF00);
  device.Present(changed);
  const Snapshot part = device.server.CaptureSince(full.frame);
  ASSERT_GT(part.frame, full.frame);
  EXPECT_EQ(part.screenWidth, kScreenWidth);
  EXPECT_EQ(part.screenHeight, kScreenHeight);
  EXPECT_EQ(part.left, 30);
  EXPECT_EQ(part.top, 40);
  ASSERT_EQ(part.width, 20);
  ASSERT_EQ(part.height, 5);
  ASSERT_EQ(part.rgb.size(), 20u * 5 * 3);
  for (std::size_t i = 0; i < part.rgb.size(); i += 3) {
    ASSERT_EQ(part.rgb[i], 0x00);
    ASSERT_EQ(part.rgb[i + 1], 0xFF);
    ASSERT_EQ(part.rgb[i + 2], 0x00);
  }

  // Nothing new: an empty capture of the same frame.
  const Snapshot none = device.server.CaptureSince(part.frame);
  EXPECT_EQ(none.frame, part.frame);
  EXPECT_EQ(none.width, 0);
  EXPECT_TRUE(none.rgb.empty());

  // A viewer two frames behind gets the bounds of both changes.
  device.Present(RECT{200, 300, 210, 310});
  const Snapshot both = device.server.CaptureSince(full.frame);
  EXPECT_EQ(both.left, 30);
  EXPECT_EQ(both.top, 40);
  EXPECT_EQ(both.width, 180);
  EXPECT_EQ(both.height, 270);

  // The event that carries it names the frame and the rectangle.
  auto event = FrameEvent(part);
  ASSERT_TRUE(event);
  const std::string head = "event: frame\ndata: " + std::to_string(part.frame) + " 240 320 30 40 20 5 iVBORw0KGgo";
  EXPECT_EQ(event->rfind(head, 0), 0u) << event->substr(0, 80);
  EXPECT_EQ(event->substr(event->size() - 2), "\n\n");
}

TEST(FrameDamage, RotatingSendsTheWholeTurnedScreen) {
  testing::OneWindowServer device(kScreenWidth, kScreenHeight, 96);
  const Snapshot before = device.server.CaptureSince(0);
  device.server.Rotate();
  const Snapshot after = device.server.CaptureSince(before.frame);
  EXPECT_EQ(after.screenWidth, kScreenHeight);
  EXPECT_EQ(after.screenHeight, kScreenWidth);
  EXPECT_EQ(after.left, 0);
  EXPECT_EQ(after.top, 0);
  EXPECT_EQ(after.width, kScreenHeight);
  EXPECT_EQ(after.height, kScreenWidth);
}

}  // namespace
}  // namespace platform::device
