// An hour of a discharging battery on a device that runs 120 times as fast
// as the host: the Today item logs the falling level, the hub's store tab
// draws it as a falling red line on the battery graph, and `voltora
// history battery --csv` prints the samples the log holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SuitePayload.h"
#include "contracts/HistoryLog.h"
#include "device/tests/DeviceHarness.h"
#include "device/tests/ScreenPicture.h"
#include "registry/tests/ChildProcess.h"

namespace suite_test {
namespace {

using platform::device::testing::DeviceHarness;
using platform::device::testing::json;
using Clock = std::chrono::steady_clock;

// 100 % falling to 40 % over the hour; the device lives it in 30 s.
constexpr const char* kDevice =
    "\n[clock]\nrate = 120\n[battery]\nscript = 0s 100% ac=off; 3600s 40% ac=off\n[sound]\nplayer = none\n";
// Slots in an hour, less the one the ring stays behind and the first.
constexpr int kHourOfSlots = 3600 / 15 - 4;

class HistoryOnDevice : public ::testing::Test {
 protected:
  HistoryOnDevice()
      : device_([this](const std::filesystem::path& root) {
          installProblem_ = InstallSuite(root);
          std::ofstream(root / "device.ini", std::ios::app) << kDevice;
        }) {}

  void SetUp() override {
    ASSERT_EQ(installProblem_, "") << "the suite did not install";
    ASSERT_TRUE(device_.Started()) << "the device did not start";
  }

  std::filesystem::path LogFile() const {
    return device_.Root() / "Program Files" / "Quillon" / "Voltina" / "LogBatt.dat";
  }
  std::optional<HistoryRing> Log() const {
    std::ifstream in(LogFile(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return HistoryRing::Parse(bytes);
  }

  // The graph's red pixels by column: the topmost red row of each column of
  // the screen's left 240 x 320 that holds one.
  static std::vector<std::pair<int, int>> RedLine(const platform::device::testing::ScreenPicture& shot) {
    using namespace platform::device::testing;
    std::vector<std::pair<int, int>> line;
    // Below the title bar, whose Start flag has red in it.
    for (int x = 0; x < 240; ++x)
      for (int y = 30; y < 320; ++y) {
        const Rgb c = shot.Pixel(x, y);
        if (RedOf(c) > 200 && GreenOf(c) < 60 && BlueOf(c) < 60) {
          line.emplace_back(x, y);
          break;
        }
      }
    return line;
  }

  std::string installProblem_;
  DeviceHarness device_;
};

TEST_F(HistoryOnDevice, AnHourOfDischargeIsLoggedDrawnAndPrinted) {
  // An hour of the device's time: 30 s of the host's.
  std::optional<HistoryRing> ring;
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  while (Clock::now() < deadline) {
    ring = Log();
    if (ring && ring->index >= kHourOfSlots) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(ring && ring->index >= kHourOfSlots) << "the log has " << (ring ? ring->index : -1) << " slots";

  // The store tab's battery graph at its two-hour span, which holds the
  // whole log (the device lives on while the hub starts).
  ASSERT_EQ(
      device_.Cli({"reg", "set", "HKEY_CURRENT_USER\\SOFTWARE\\Quillon\\Gaugelet", "GBS", "--dword", "3"}).exitCode, 0);
  ASSERT_TRUE(device_.Post("launch", json{{"path", kHub}, {"args", "-vs"}}));
  ASSERT_TRUE(device_.WaitFor([](const json& windows) {
    for (const json& window : windows)
      if (window["class"] == "VIMO") return true;
    return false;
  }));
  std::vector<std::pair<int, int>> line;
  const auto drawnBy = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < drawnBy && line.size() < 100) {
    // A tap on the page gives it the keys; Right twice is the battery graph.
    device_.Post("tap", json{{"x", 120}, {"y", 150}});
    device_.Post("key", json{{"name", "Right"}});
    device_.Post("key", json{{"name", "Right"}});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (auto png = device_.Screenshot())
      if (auto shot = platform::device::testing::ScreenPicture::FromPng(*png)) line = RedLine(*shot);
    if (line.size() < 100) device_.Post("key", json{{"name", "Left"}}), device_.Post("key", json{{"name", "Left"}});
  }
  ASSERT_GE(line.size(), 100u) << "no battery line on the screen";
  // Falling: the line's right end stands lower on the plot (further down
  // the screen) than its highest point, by about 60 % of the plot's 91
  // rows. (Its first column is the ring's unwritten first slot, at 0.)
  int top = 320;
  for (const auto& [x, y] : line) top = std::min(top, y);
  EXPECT_GT(line.back().second - top, 40) << top << " " << line.back().second;

  // The printed samples are the log's, once the device stopped writing.
  ASSERT_EQ(device_.Stop(), 0);
  ring = Log();
  ASSERT_TRUE(ring);
  const auto printed = registry_test::RunProcess(
      VOLTORA_HISTORY_PROGRAM, {VOLTORA_HISTORY_PROGRAM, "battery", "--csv", "--root", device_.Root().string()});
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  std::istringstream rows(printed.out);
  std::string row;
  std::getline(rows, row);  // the header
  std::vector<std::string> values;
  while (std::getline(rows, row)) values.push_back(row.substr(row.find(',') + 1));
  ASSERT_EQ(static_cast<int>(values.size()), ring->Count());
  EXPECT_EQ(values[0], "");  // the ring's first slot is never written
  for (int n = 1; n < ring->Count(); ++n)
    EXPECT_EQ(values[static_cast<std::size_t>(n)], std::to_string(ring->samples[ring->SlotOf(n)])) << n;
  EXPECT_LE(std::stoi(values.back()), 45);
  EXPECT_GE(std::stoi(values[1]), 95);
}

}  // namespace
}  // namespace suite_test
