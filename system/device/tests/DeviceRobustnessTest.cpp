// The device against what goes wrong: requests without the token or from
// another site, a second device on the same root, clients that break the
// protocol, and a CLI with no device to talk to.
#include <sys/socket.h>
#include <sys/un.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstring>

#include "device/tests/DeviceHarness.h"
#include "devicelink/LinkChannel.h"

namespace platform::device::testing {
namespace {

// Each case sends one request and checks only the status. The token is taken from the
// X-Voltora-Token header for any call, but from the query only for the screen picture: the same
// query token on /api/info or /api/windows gets 403. Host must be the loopback address with the
// device's port, and a foreign Origin is refused even with the right token.
TEST(DeviceRobustness, TheApiRefusesCallsWithoutTheTokenOrFromAnotherSite) {
  DeviceHarness device;
  ASSERT_TRUE(device.Started());
  const std::string host = "127.0.0.1:" + std::to_string(device.Port());
  struct Case {
    const char* name;
    std::string path;
    // Sent with the request as given; each case names its own Host, so the device's host check
    // sees that value.
    std::map<std::string, std::string> headers;
    int status;
  } cases[] = {
      {"token", "/api/info", {{"Host", host}, {"X-Voltora-Token", device.Token()}}, 200},
      {"token in the query of an image", "/api/screen.png?token=" + device.Token(), {{"Host", host}}, 200},
      {"token in the query of a call", "/api/info?token=" + device.Token(), {{"Host", host}}, 403},
      {"token in the query of a command", "/api/windows?token=" + device.Token(), {{"Host", host}}, 403},
      {"no token", "/api/info", {{"Host", host}}, 403},
      {"wrong token", "/api/info", {{"Host", host}, {"X-Voltora-Token", std::string(32, 'a')}}, 403},
      {"foreign host", "/api/info", {{"Host", "example.com"}, {"X-Voltora-Token", device.Token()}}, 403},
      {"foreign origin",
       "/api/info",
       {{"Host", host}, {"Origin", "http://example.com"}, {"X-Voltora-Token", device.Token()}},
       403},
      {"page", "/", {{"Host", host}}, 200},
      {"page from a foreign host", "/", {{"Host", "attacker.test:80"}}, 403},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(device.Status(c.path, c.headers), c.status) << c.name;
  }
}

// A second device program on the root of a running one must exit with 1 and say why, while the
// first keeps answering.
TEST(DeviceRobustness, ASecondDeviceOnTheSameRootIsRefused) {
  DeviceHarness device;
  ASSERT_TRUE(device.Started());
  auto second = registry_test::RunProcess(VOLTORA_DEVICE_PROGRAM,
                                          {VOLTORA_DEVICE_PROGRAM, "--root", device.Root().string(), "--headless"});
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_NE(second.err.find("already running on this root"), std::string::npos) << second.err;
  EXPECT_TRUE(device.Get("info"));
  // What ./voltora run asks before it installs anything.
  const auto status = device.Cli({"status"});
  EXPECT_EQ(status.exitCode, 0) << status.err;
  EXPECT_NE(status.out.find("a device is running on " + device.Root().string()), std::string::npos) << status.out;
}

TEST(DeviceRobustness, ASecondDeviceOnTheSamePortIsRefused) {
  DeviceHarness device;
  ASSERT_TRUE(device.Started());
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array and not a string
  // literal.
  char pattern[] = "/tmp/voltora-second-device-XXXXXX";
  const std::filesystem::path other = ::mkdtemp(pattern);
  // ChildProcess starts the second device without waiting for it, so the first can be probed while
  // the second tries to bind the same port.
  registry_test::ChildProcess starting(VOLTORA_DEVICE_PROGRAM, {VOLTORA_DEVICE_PROGRAM, "--root", other.string(),
                                                                "--headless", "--port", std::to_string(device.Port())});
  // A second device that did bind the port would answer some of these with
  // its own token and refuse ours.
  bool allAnswered = true;
  // Up to 30 rounds of 100 ms, about 3 s, ending early if the second device writes its control
  // file, which it would only do once it had started.
  for (int i = 0; i < 30 && !std::filesystem::exists(other / ".run" / "control.ini"); ++i) {
    // Get is called before the && so a failed earlier round does not skip the later probes;
    // allAnswered stays true only if every round got an answer.
    allAnswered = device.Get("info").has_value() && allAnswered;
    ::usleep(100'000);
  }
  // Stops a second device that did come up, before waiting on its process.
  DeviceHarness::StopAt(other);
  const auto second = starting.Wait();
  EXPECT_TRUE(allAnswered);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_NE(second.err.find("cannot listen on 127.0.0.1:" + std::to_string(device.Port())), std::string::npos)
      << second.err;
  std::filesystem::remove_all(other);
}

// The screen is 240x320, so x runs 0 to 239 and y 0 to 319; 240 and 320 are one past the edge. A
// number past the 64-bit range (the largest unsigned 64-bit value, or 2^63 for a signed one) is
// refused as out of range before any screen check.
TEST(DeviceRobustness, PenInputOutsideTheScreenOrBeyondAnIntegerIsRefused) {
  DeviceHarness device;
  ASSERT_TRUE(device.Started());
  httplib::Client client("127.0.0.1", device.Port());
  // In seconds: a request that hangs fails the case instead of the whole run.
  client.set_read_timeout(10);
  struct Case {
    const char* path;
    std::string body;
    // Matched as a substring of the answer's body.
    std::string error;  // a part of the answer's error
  } cases[] = {
      {"tap", R"({"x": -5, "y": 99999})", "-5,99999 is outside the screen, which is 240x320"},
      {"tap", R"({"x": 240, "y": 0})", "240,0 is outside the screen"},
      {"tap", R"({"x": 0, "y": 320})", "0,320 is outside the screen"},
      {"drag", R"({"x1": 10, "y1": 10, "x2": 10, "y2": 400})", "10,400 is outside the screen"},
      {"drag", R"({"x1": -1, "y1": 10, "x2": 10, "y2": 10})", "-1,10 is outside the screen"},
      {"tap", R"({"x": 18446744073709551615, "y": 5})", "'x' is out of range"},
      {"tap", R"({"x": 5, "y": 9223372036854775808})", "'y' is out of range"},
      {"pen", R"({"action": "down", "x": 18446744073709551615, "y": 5})", "'x' is out of range"},
      {"button", R"({"name": "App1", "holdMs": 18446744073709551615})", "'holdMs' is out of range"},
  };
  for (const Case& c : cases) {
    auto result = client.Post(("/api/" + std::string(c.path)).c_str(),
                              httplib::Headers{{"X-Voltora-Token", device.Token()}}, c.body, "application/json");
    ASSERT_TRUE(result) << c.body;
    EXPECT_EQ(result->status, 400) << c.body;
    EXPECT_NE(result->body.find(c.error), std::string::npos) << c.body << ": " << result->body;
  }
  // The far corner 239,319 is accepted, so the upper bounds are exclusive.
  EXPECT_TRUE(device.Post("tap", json{{"x", 239}, {"y", 319}}));
  // The CLI passes the same refusal through: exit 1, nothing on stdout, the message on stderr.
  const auto cli = device.Cli({"tap", "-5", "99999"});
  EXPECT_EQ(cli.exitCode, 1);
  EXPECT_EQ(cli.out, "");
  EXPECT_NE(cli.err.find("-5,99999 is outside the screen"), std::string::npos) << cli.err;
}

// After a clean stop the control file is gone. A socket file is then bound at the device's path
// with nothing listening, and a new device on the root must still start and later exit with 0.
TEST(DeviceRobustness, AStaleSocketIsReplacedAndTheDeviceStopsCleanly) {
  DeviceHarness first;
  ASSERT_TRUE(first.Started());
  const auto root = first.Root();
  EXPECT_EQ(first.Stop(), 0);
  EXPECT_FALSE(std::filesystem::exists(root / ".run" / "control.ini"));
  // A socket left behind as by a device that crashed.
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  // Zero-initialised, so the byte after the copied path is the terminating NUL.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (root / ".run" / "device.sock").string();
  std::memcpy(address.sun_path, path.c_str(), path.size());
  // bind creates the socket file; closing the descriptor leaves the file on disk with no listener
  // behind it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  auto again = std::make_unique<registry_test::ChildProcess>(
      VOLTORA_DEVICE_PROGRAM, std::vector<std::string>{VOLTORA_DEVICE_PROGRAM, "--root", root.string(), "--headless"});
  auto connected = [&] {
    // Up to 500 tries 20 ms apart, about 10 s.
    for (int i = 0; i < 500; ++i) {
      // The device binds its socket before it writes its control file, and
      // stopping it needs the file.
      auto channel = link::LinkChannel::Connect(path);
      if (channel && std::filesystem::exists(root / ".run" / "control.ini")) return true;
      ::usleep(20'000);
    }
    return false;
  };
  EXPECT_TRUE(connected());
  // The socket is bound before the control file is written, so a
  // connection may come before there is anyone to ask to stop.
  bool stopped = false;
  for (int i = 0; i < 500 && !stopped; ++i) {
    stopped = DeviceHarness::StopAt(root);
    if (!stopped) ::usleep(20'000);
  }
  ASSERT_TRUE(stopped);
  // Exit 0 shows the leftover socket file did not make the new device fail.
  EXPECT_EQ(again->Wait().exitCode, 0);
}

// Each bad frame goes on a fresh connection; the device closes it without an answer, so Receive
// reports ERROR_BROKEN_PIPE. The device must still start programs afterwards.
TEST(DeviceRobustness, AClientThatBreaksTheProtocolIsDroppedAndOthersGoOn) {
  DeviceHarness device;
  ASSERT_TRUE(device.Started());
  const std::string path = (device.Root() / ".run" / "device.sock").string();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> frame;
  } cases[] = {
      {"garbage", {1, 2, 3, 4, 5}},
      {"a query before Hello", link::Encode(link::Message(link::QueryForeground{}), 5)},
      {"another protocol version", link::Encode(link::Message(link::Hello{99, 1}), 1)},
      {"a message only the device sends", link::Encode(link::Message(link::Welcome{}), 1)},
  };
  for (const Case& c : cases) {
    auto channel = link::LinkChannel::Connect(path);
    ASSERT_TRUE(channel) << c.name;
    ASSERT_TRUE(channel->Send(c.frame, -1, link::Blocking::Wait)) << c.name;
    auto answer = channel->Receive(link::Blocking::Wait);
    ASSERT_FALSE(answer) << c.name << " was answered";
    EXPECT_EQ(answer.error().code, static_cast<DWORD>(ERROR_BROKEN_PIPE)) << c.name;
  }
  // A client that says hello and then claims a window outside its numbers.
  auto channel = link::LinkChannel::Connect(path);
  ASSERT_TRUE(channel);
  ASSERT_TRUE(channel->Send(link::Message(link::Hello{link::kProtocolVersion, 1}), 1));
  auto welcome = channel->Receive(link::Blocking::Wait);
  ASSERT_TRUE(welcome && welcome->has_value());
  // Welcome grants this client handleCount ids from firstHandle. With firstHandle 100 and
  // handleCount 50 the claimed id is 200, outside 100 to 149.
  const auto& granted = std::get<link::Welcome>((*welcome)->frame.message);
  link::WindowState foreign;
  foreign.created = 1;
  foreign.id = granted.firstHandle + 2 * granted.handleCount;  // the next block: not this client's
  ASSERT_TRUE(channel->Send(link::Message(foreign), 0));
  auto dropped = channel->Receive(link::Blocking::Wait);
  // No answer comes: the device drops the connection instead.
  EXPECT_FALSE(dropped);

  // Hot keys for another process's window are refused; dropping them drops
  // the client.
  auto keys = link::LinkChannel::Connect(path);
  ASSERT_TRUE(keys);
  ASSERT_TRUE(keys->Send(link::Message(link::Hello{link::kProtocolVersion, 1}), 1));
  auto keysWelcome = keys->Receive(link::Blocking::Wait);
  ASSERT_TRUE(keysWelcome && keysWelcome->has_value());
  // granted.firstHandle belongs to the first client, not to this one, so the registration is
  // answered with an Outcome refusal rather than a drop.
  ASSERT_TRUE(keys->Send(link::Message(link::HotKeyRegister{granted.firstHandle, 1, 8, 0xC1}), 2));
  auto refused = keys->Receive(link::Blocking::Wait);
  ASSERT_TRUE(refused && refused->has_value());
  const auto* outcome = std::get_if<link::Outcome>(&(*refused)->frame.message);
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->ok, 0u);
  EXPECT_EQ(outcome->value, ERROR_INVALID_WINDOW_HANDLE);
  // Forgetting the same foreign window's hot keys gets no answer; the device drops this client.
  ASSERT_TRUE(keys->Send(link::Message(link::HotKeysForget{granted.firstHandle}), 0));
  EXPECT_FALSE(keys->Receive(link::Blocking::Wait));

  // After every drop above, the device still starts a program and lists exactly its one window.
  ASSERT_NE(device.Launch("class=Alpha"), 0);
  EXPECT_TRUE(device.WaitFor([](const json& windows) { return windows.size() == 1; }));
}

// An empty temporary root where no device runs: the CLI exits 1 and says so on stderr.
TEST(DeviceRobustness, TheCliSaysSoWhenNoDeviceRuns) {
  char pattern[] = "/tmp/voltora-no-device-XXXXXX";
  const std::filesystem::path root = ::mkdtemp(pattern);
  auto result =
      registry_test::RunProcess(VOLTORA_CLI_PROGRAM, {VOLTORA_CLI_PROGRAM, "--root", root.string(), "windows"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("no device is running"), std::string::npos) << result.err;
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace platform::device::testing
