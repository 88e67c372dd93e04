// The device with real client processes: windows of two programs meet on
// one screen, find each other, exchange messages, take the pen, and show in
// the screenshot.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>

#include <httplib.h>

#include "device/tests/DeviceHarness.h"
#include "device/tests/ScreenPicture.h"
#include "devicelink/LinkChannel.h"
#include "gdi/PngDecoder.h"

namespace platform::device::testing {
namespace {

const char* kAlpha = "class=Alpha color=FF0000 rect=0,26,120,320";
const char* kBeta = "class=Beta color=0000FF rect=120,26,240,320";

std::function<bool(const json&)> HasTitle(const std::string& className, const std::string& title) {
  return [=](const json& windows) {
    for (const json& window : windows) {
      if (window["class"] == className && window["title"] == title) return true;
    }
    return false;
  };
}

std::function<bool(const json&)> HasClass(const std::string& className) {
  return [=](const json& windows) {
    for (const json& window : windows) {
      if (window["class"] == className) return true;
    }
    return false;
  };
}

// A window of the class that is on the screen: a tap sent before its
// program shows it would find no window under the pen.
std::function<bool(const json&)> IsShown(const std::string& className) {
  return [=](const json& windows) {
    for (const json& window : windows) {
      if (window["class"] == className && window["visible"].get<bool>()) return true;
    }
    return false;
  };
}

// The screen's pixel as 0xRRGGBB.
std::uint32_t PixelAt(const std::string& png, int x, int y) {
  auto picture = ScreenPicture::FromPng(png);
  return picture ? picture->Pixel(x, y) : 0xFFFFFFFFu;
}

class DeviceIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(device_.Started()) << "the device did not start"; }

  // Waits until the screen shows colour at the point.
  bool WaitForPixel(int x, int y, std::uint32_t colour) {
    return device_.WaitFor([&](const json&) {
      auto png = device_.Screenshot();
      return png && PixelAt(*png, x, y) == colour;
    });
  }

  DeviceHarness device_;
};

// A client of the device's socket that has said Hello; events arriving for
// it are read with a deadline, so a notice that never comes fails the test
// instead of hanging it.
class RawClient {
 public:
  explicit RawClient(const std::filesystem::path& root) {
    auto channel = link::LinkChannel::Connect((root / ".run" / "device.sock").string());
    if (!channel) return;
    channel_ = std::move(*channel);
    if (!channel_->Send(link::Message(link::Hello{link::kProtocolVersion, 1}), 1)) return;
    welcomed_ = Next<link::Welcome>(5000).has_value();
  }
  bool Welcomed() const { return welcomed_; }
  bool Send(const link::Message& message) { return channel_ && channel_->Send(message, 0); }
  // The next event of type T within waitMs; other events are passed over.
  template <class T>
  std::optional<T> Next(int waitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (channel_) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{channel_->Fd(), POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      auto received = channel_->Receive(link::Blocking::Wait);
      if (!received || !received->has_value()) return std::nullopt;
      if (const auto* wanted = std::get_if<T>(&(*received)->frame.message)) return *wanted;
    }
    return std::nullopt;
  }

 private:
  std::optional<link::LinkChannel> channel_;
  bool welcomed_ = false;
};

// A client that watches titles hears when the program in front retitles
// its window, and when that window goes; the window's own process, and a
// client that did not ask, are not told.
TEST_F(DeviceIntegrationTest, TheForegroundWindowsTitleChangesReachTheClientsThatWatch) {
  RawClient watcher(device_.Root());
  ASSERT_TRUE(watcher.Welcomed());
  ASSERT_TRUE(watcher.Send(link::Message(link::WatchTitles{1})));
  RawClient other(device_.Root());
  ASSERT_TRUE(other.Welcomed());

  const pid_t alpha = device_.Launch(kAlpha);
  ASSERT_NE(alpha, 0);
  ASSERT_TRUE(device_.WaitFor(IsShown("Alpha")));
  ASSERT_TRUE(device_.Post("tap", json{{"x", 60}, {"y", 100}}));
  ASSERT_TRUE(device_.WaitFor(HasTitle("Alpha", "tapped 60,100"))) << device_.Windows().dump();
  const auto alphaId = device_.WindowOf("Alpha")["id"].get<std::uint32_t>();

  const auto retitled = watcher.Next<link::TitleEvent>(5000);
  ASSERT_TRUE(retitled);
  EXPECT_EQ(retitled->id, alphaId);
  // The other client heard of the new foreground window, and of no title.
  const auto foreground = other.Next<link::ForegroundEvent>(5000);
  ASSERT_TRUE(foreground);
  EXPECT_EQ(foreground->id, alphaId);
  EXPECT_FALSE(other.Next<link::TitleEvent>(200));

  // The front window's process ends and no window follows it.
  ASSERT_EQ(::kill(alpha, SIGKILL), 0);
  const auto gone = watcher.Next<link::TitleEvent>(5000);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->id, 0u);
}

TEST_F(DeviceIntegrationTest, ProgramsFindEachOtherAndExchangeMessages) {
  ASSERT_NE(device_.Launch(kAlpha), 0);
  ASSERT_TRUE(device_.WaitFor(HasClass("Alpha")));
  ASSERT_NE(device_.Launch(std::string(kBeta) + " find=Alpha"), 0);
  // Beta found Alpha's window, its post reached Alpha, and its send came back
  // with Alpha's answer (20 * 2 + 1).
  EXPECT_TRUE(device_.WaitFor(HasTitle("Alpha", "posted 42"))) << device_.Windows().dump();
  EXPECT_TRUE(device_.WaitFor(HasTitle("Beta", "found sent=41"))) << device_.Windows().dump();
}

TEST_F(DeviceIntegrationTest, ATapReachesTheProcessUnderThePen) {
  ASSERT_NE(device_.Launch(kAlpha), 0);
  ASSERT_NE(device_.Launch(kBeta), 0);
  ASSERT_TRUE(device_.WaitFor([](const json& w) { return HasClass("Alpha")(w) && HasClass("Beta")(w); }));
  ASSERT_TRUE(WaitForPixel(180, 100, 0x0000FF));

  ASSERT_TRUE(device_.Post("tap", json{{"x", 180}, {"y", 100}}));
  EXPECT_TRUE(device_.WaitFor(HasTitle("Beta", "tapped 180,100"))) << device_.Windows().dump();
  EXPECT_EQ(device_.WindowOf("Alpha")["title"], "Alpha");
  // Beta turned green and took the foreground; Alpha kept its colour.
  EXPECT_TRUE(WaitForPixel(180, 100, 0x00FF00));
  EXPECT_TRUE(device_.WindowOf("Beta")["foreground"].get<bool>());
  auto png = device_.Screenshot();
  ASSERT_TRUE(png);
  EXPECT_EQ(PixelAt(*png, 60, 100), 0xFF0000u);
}

// A page's pen up that overtakes its pen down on the way still clicks the
// button under the pen: the device applies a stream's batches in number
// order, and never twice. A batch that is not well formed is refused whole.
TEST_F(DeviceIntegrationTest, APagesInputIsAppliedInTheOrderItWasMade) {
  ASSERT_NE(device_.Launch(std::string(kAlpha) + " button=1"), 0);
  ASSERT_TRUE(device_.WaitFor(IsShown("Alpha")));
  auto batch = [](int seq, const json& events) { return json{{"stream", "page"}, {"seq", seq}, {"events", events}}; };
  auto pen = [](const char* action) {
    return json::array({json{{"type", "pen"}, {"action", action}, {"x", 60}, {"y", 100}}});
  };
  // The up goes first, on a connection of its own; the device holds it
  // until the down has been applied.
  auto up = std::async(std::launch::async, [&] {
    httplib::Client client("127.0.0.1", device_.Port());
    auto result = client.Post("/api/input", httplib::Headers{{"X-Voltora-Token", device_.Token()}},
                              batch(2, pen("up")).dump(), "application/json");
    return result && result->status == 200 ? json::parse(result->body, nullptr, false) : json();
  });
  auto down = device_.Post("input", batch(1, pen("down")));
  ASSERT_TRUE(down);
  EXPECT_TRUE((*down)["applied"].get<bool>());
  EXPECT_EQ(up.get(), json({{"applied", true}}));
  EXPECT_TRUE(device_.WaitFor(HasTitle("Alpha", "clicked"))) << device_.Windows().dump();

  auto again = device_.Post("input", batch(1, pen("down")));
  ASSERT_TRUE(again);
  EXPECT_FALSE((*again)["applied"].get<bool>());

  const json refused[] = {
      batch(3, "pen"),
      batch(0, json::array()),
      json{{"stream", ""}, {"seq", 3}, {"events", json::array()}},
      batch(3, json::array({json{{"type", "mouse"}}})),
      batch(3, json::array({json{{"type", "pen"}, {"action", "down"}, {"x", 60}, {"y", 100}},
                            json{{"type", "key"}, {"name", "NoSuchKey"}, {"state", "down"}}})),
  };
  for (const json& body : refused) EXPECT_FALSE(device_.Post("input", body)) << body.dump();
}

TEST_F(DeviceIntegrationTest, AKilledProgramsWindowVanishesAndTheDeviceGoesOn) {
  const pid_t alpha = device_.Launch(kAlpha);
  ASSERT_NE(alpha, 0);
  ASSERT_TRUE(WaitForPixel(60, 100, 0xFF0000));
  ASSERT_EQ(::kill(alpha, SIGKILL), 0);
  EXPECT_TRUE(device_.WaitFor([](const json& windows) { return windows.empty(); }));
  // The screen shows the desktop again, and the device takes new programs.
  EXPECT_TRUE(device_.WaitFor([&](const json&) {
    auto png = device_.Screenshot();
    return png && PixelAt(*png, 60, 100) != 0xFF0000u;
  }));
  ASSERT_NE(device_.Launch(kBeta), 0);
  EXPECT_TRUE(device_.WaitFor(HasClass("Beta")));
}

TEST_F(DeviceIntegrationTest, StoppingTheDeviceEndsTheProgramsItStarted) {
  const pid_t alpha = device_.Launch(kAlpha);
  ASSERT_NE(alpha, 0);
  ASSERT_TRUE(device_.WaitFor(HasClass("Alpha")));
  EXPECT_EQ(device_.Stop(), 0);
  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = ProcessEnded(alpha);
    if (!ended) ::usleep(10'000);
  }
  EXPECT_TRUE(ended);
}

TEST_F(DeviceIntegrationTest, RotationSwapsTheScreenAndTellsEveryWindow) {
  ASSERT_NE(device_.Launch(kAlpha), 0);
  ASSERT_TRUE(device_.WaitFor(HasClass("Alpha")));
  auto turned = device_.Post("rotate", json::object());
  ASSERT_TRUE(turned);
  EXPECT_EQ((*turned)["width"], 320);
  EXPECT_EQ((*turned)["height"], 240);
  EXPECT_TRUE(device_.WaitFor(HasTitle("Alpha", "settings 1"))) << device_.Windows().dump();
  auto png = device_.Screenshot();
  ASSERT_TRUE(png);
  auto image = DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()), ImageLimits{});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 240);
}

// A child window may hold the pen: a button takes capture while it is
// pressed, and its click reaches the program, which stays connected.
TEST_F(DeviceIntegrationTest, AChildWindowHoldsThePenThroughAClick) {
  const pid_t alpha = device_.Launch(std::string(kAlpha) + " button=1");
  ASSERT_NE(alpha, 0);
  ASSERT_TRUE(device_.WaitFor(IsShown("Alpha")));
  ASSERT_TRUE(device_.Post("tap", json{{"x", 60}, {"y", 100}}));
  EXPECT_TRUE(device_.WaitFor(HasTitle("Alpha", "clicked"))) << device_.Windows().dump();
  auto state = device_.Process(alpha);
  ASSERT_TRUE(state);
  EXPECT_TRUE((*state)["running"].get<bool>());
}

// The device tells what became of a program it started: running while its
// window is up, then its exit code; a process it never started is unknown.
TEST_F(DeviceIntegrationTest, TheDeviceReportsTheEndOfItsPrograms) {
  const pid_t alpha = device_.Launch(kAlpha);
  ASSERT_NE(alpha, 0);
  ASSERT_TRUE(device_.WaitFor(HasClass("Alpha")));
  auto running = device_.Process(alpha);
  ASSERT_TRUE(running);
  EXPECT_TRUE((*running)["running"].get<bool>());

  struct Case {
    const char* commandLine;
    int exitCode;
  } cases[] = {{"exit=0", 0}, {"exit=3", 3}};
  for (const Case& c : cases) {
    const pid_t pid = device_.Launch(c.commandLine);
    ASSERT_NE(pid, 0);
    EXPECT_EQ(device_.WaitForExit(pid), c.exitCode) << c.commandLine;
  }
  ASSERT_EQ(::kill(alpha, SIGKILL), 0);
  EXPECT_EQ(device_.WaitForExit(alpha), 128 + SIGKILL);

  EXPECT_FALSE(device_.Process(::getpid()));
  for (const char* query :
       {"process", "process?pid=", "process?pid=12x", "process?pid=-4", "process?pid=99999999999"}) {
    EXPECT_EQ(device_.Status("/api/" + std::string(query), {{"X-Voltora-Token", device_.Token()}}), 400) << query;
  }
  EXPECT_EQ(device_.Status("/api/process?pid=" + std::to_string(::getpid()), {{"X-Voltora-Token", device_.Token()}}),
            404);
}

// A program that stops reading its events (here: stopped by a signal) is
// dropped once the device holds as many unread frames as it keeps for one
// program. It can do nothing more on the device, so the device ends it and
// reports it ended, and its window is gone.
TEST_F(DeviceIntegrationTest, AProgramDroppedForNotReadingIsEndedAndReportedEnded) {
  const pid_t alpha = device_.Launch(kAlpha);
  ASSERT_NE(alpha, 0);
  ASSERT_TRUE(device_.WaitFor([](const json& windows) {
    return windows.size() == 1 && windows[0]["class"] == "Alpha" && windows[0]["foreground"].get<bool>();
  })) << device_.Windows().dump();
  ASSERT_EQ(::kill(alpha, SIGSTOP), 0);

  // Keys go to the program in front; each batch carries the most the API
  // takes, and the device's queue for one program is bounded, so a few
  // dozen batches are more than enough.
  json keys = json::array();
  for (int i = 0; i < 128; ++i) {
    keys.push_back(json{{"type", "key"}, {"name", "up"}, {"state", "down"}});
    keys.push_back(json{{"type", "key"}, {"name", "up"}, {"state", "up"}});
  }
  for (int seq = 1; seq <= 100; ++seq) {
    ASSERT_TRUE(device_.Post("input", json{{"stream", "flood"}, {"seq", seq}, {"events", keys}}));
    auto state = device_.Process(alpha);
    ASSERT_TRUE(state);
    if (!(*state)["running"].get<bool>()) break;
  }
  const auto exitCode = device_.WaitForExit(alpha);
  if (!exitCode) ::kill(alpha, SIGKILL);  // the test's own leftover
  EXPECT_EQ(exitCode, 128 + SIGKILL);
  EXPECT_TRUE(WaitUntilEnded(alpha));
  EXPECT_TRUE(device_.WaitFor([](const json& windows) { return windows.empty(); })) << device_.Windows().dump();
}

TEST_F(DeviceIntegrationTest, TheCliDrivesTheDevice) {
  auto launched = device_.Cli({"launch", DeviceHarness::kPing, "class=Alpha", "color=FF0000", "rect=0,26,120,320"});
  ASSERT_EQ(launched.exitCode, 0) << launched.err;
  ASSERT_TRUE(WaitForPixel(60, 100, 0xFF0000));

  auto tapped = device_.Cli({"tap", "60", "100"});
  EXPECT_EQ(tapped.exitCode, 0) << tapped.err;
  EXPECT_TRUE(device_.WaitFor(HasTitle("Alpha", "tapped 60,100")));
  ASSERT_TRUE(WaitForPixel(60, 100, 0x00FF00));

  auto listed = device_.Cli({"windows"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("\tAlpha\ttapped 60,100\t0,26,120,320\tvisible\tforeground\n"), std::string::npos)
      << listed.out;

  const auto file = device_.Root() / "shot.png";
  auto shot = device_.Cli({"screenshot", file.string()});
  ASSERT_EQ(shot.exitCode, 0) << shot.err;
  std::ifstream in(file, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(PixelAt(png, 60, 100), 0x00FF00u);
  EXPECT_NE(PixelAt(png, 200, 100), 0x00FF00u);

  struct Case {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"key", "Up"}, 0},
      {{"button", "App1", "--hold", "20"}, 0},
      {{"drag", "10", "40", "100", "200"}, 0},
      {{"key", "NoSuchKey"}, 1},
      {{"tap", "ten", "20"}, 2},
      {{"launch", "\\Windows\\missing.exe"}, 1},
      {{"launch", "\\..\\..\\bin\\sh"}, 1},
  };
  for (const Case& c : cases) {
    auto result = device_.Cli(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << c.args[1] << ": " << result.err;
  }
}

// App1 held as a hot key reaches its program whichever is in front, with
// its release; a second registration fails; a borrower takes the key with
// UnregisterFunc1 and gives it back by ending.
TEST_F(DeviceIntegrationTest, AHotKeyReachesItsProgramWhoeverIsInFront) {
  ASSERT_NE(device_.Launch("class=Holder rect=0,26,120,320 hotkey=8,193"), 0);
  ASSERT_TRUE(device_.WaitFor(HasTitle("Holder", "keys: hotkey ok"))) << device_.Windows().dump();
  ASSERT_NE(device_.Launch(kBeta), 0);
  ASSERT_TRUE(device_.WaitFor([](const json& windows) {
    for (const json& window : windows) {
      if (window["class"] == "Beta") return window["foreground"].get<bool>();
    }
    return false;
  }));
  ASSERT_NE(device_.Launch("class=Second rect=0,300,10,310 hotkey=0,193"), 0);
  EXPECT_TRUE(device_.WaitFor(HasTitle("Second", "keys: hotkey failed 1409"))) << device_.Windows().dump();

  ASSERT_TRUE(device_.Post("button", json{{"name", "App1"}}));
  EXPECT_TRUE(device_.WaitFor(HasTitle("Holder", "keys: hotkey ok H193/8 U193"))) << device_.Windows().dump();
  EXPECT_EQ(device_.WindowOf("Beta")["title"], "Beta");

  const pid_t borrower = device_.Launch("class=Borrower rect=0,300,10,310 hotkey=8,193 borrow=1");
  ASSERT_NE(borrower, 0);
  ASSERT_TRUE(device_.WaitFor(HasTitle("Borrower", "keys: hotkey ok"))) << device_.Windows().dump();
  ASSERT_TRUE(device_.Post("button", json{{"name", "App1"}}));
  EXPECT_TRUE(device_.WaitFor(HasTitle("Borrower", "keys: hotkey ok H193/8 U193"))) << device_.Windows().dump();

  ASSERT_EQ(::kill(borrower, SIGKILL), 0);
  ASSERT_TRUE(device_.WaitFor([](const json& windows) { return !HasClass("Borrower")(windows); }));
  ASSERT_TRUE(device_.Post("button", json{{"name", "App1"}}));
  EXPECT_TRUE(device_.WaitFor(HasTitle("Holder", "keys: hotkey ok H193/8 U193 H193/8 U193")))
      << device_.Windows().dump();
}

// keybd_event(VK_OFF) from a program darkens the screen; the tap that wakes
// it reaches no program (it would have brought Beta forward).
TEST_F(DeviceIntegrationTest, AProgramTurnsTheDisplayOffAndTheWakingTapIsNotDelivered) {
  ASSERT_NE(device_.Launch(std::string(kBeta)), 0);
  ASSERT_TRUE(WaitForPixel(180, 100, 0x0000FF));
  ASSERT_NE(device_.Launch(std::string(kAlpha) + " tap=off"), 0);
  ASSERT_TRUE(WaitForPixel(60, 100, 0xFF0000));
  ASSERT_TRUE(device_.Post("tap", json{{"x", 60}, {"y", 100}}));
  ASSERT_TRUE(device_.WaitFor(HasTitle("Alpha", "powered off"))) << device_.Windows().dump();
  EXPECT_TRUE(WaitForPixel(180, 100, 0x000000));
  EXPECT_TRUE(device_.WaitFor([&](const json&) {
    auto info = device_.Get("info");
    return info && (*info)["display"] == "off";
  }));

  ASSERT_TRUE(device_.Post("tap", json{{"x", 180}, {"y", 100}}));
  EXPECT_TRUE(WaitForPixel(180, 100, 0x0000FF));
  EXPECT_EQ((*device_.Get("info"))["display"], "on");
  EXPECT_TRUE(device_.WindowOf("Alpha")["foreground"].get<bool>());
  EXPECT_EQ(device_.WindowOf("Beta")["title"], "Beta");

  // The next tap is the program's again.
  ASSERT_TRUE(device_.Post("tap", json{{"x", 180}, {"y", 100}}));
  EXPECT_TRUE(device_.WaitFor(HasTitle("Beta", "tapped 180,100"))) << device_.Windows().dump();
}

}  // namespace
}  // namespace platform::device::testing
