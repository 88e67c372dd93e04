// The control API against clients that try to starve or bloat it: silent
// connections, many event streams, bodies far too large or without a
// length, and headers without end. All traffic goes to 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/UniqueFd.h"
#include "device/tests/DeviceHarness.h"
#include "devicelink/ControlFile.h"

namespace platform::device::testing {
namespace {

// How long a test waits for an answer that should come at once; far longer
// than any answer takes, far shorter than the device's own time-outs.
constexpr int kAnswerSeconds = 3;

UniqueFd Connect(int port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return UniqueFd();
  timeval patience{kAnswerSeconds, 0};
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof(patience));
  return fd;
}

bool SendAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t sent = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    done += static_cast<std::size_t>(sent);
  }
  return true;
}

// The status line and headers of the answer on fd; empty when none came.
std::string ReadHead(int fd) {
  std::string head;
  char c = 0;
  while (head.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1) head.push_back(c);
  return head;
}

int StatusOf(const std::string& head) {
  if (head.rfind("HTTP/1.1 ", 0) != 0 || head.size() < 12) return -1;
  return std::stoi(head.substr(9, 3));
}

// The resident memory of a process in KiB.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

pid_t DevicePid(const DeviceHarness& device) {
  auto control = link::ControlFile::Read(device.Root() / ".run");
  return control ? control->pid : 0;
}

std::string Head(const DeviceHarness& device, const std::string& requestLine, const std::string& headers) {
  return requestLine + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(device.Port()) +
         "\r\nX-Voltora-Token: " + device.Token() + "\r\n" + headers + "\r\n";
}

TEST(ControlApiBounds, SilentConnectionsAndOpenStreamsLeaveCallsAnswered) {
  DeviceHarness device;
  ASSERT_TRUE(device.Started());
  std::vector<UniqueFd> silent;
  for (int i = 0; i < 64; ++i) {
    silent.push_back(Connect(device.Port()));
    ASSERT_TRUE(silent.back().Valid());
  }
  std::vector<UniqueFd> streams;
  for (int i = 0; i < 64; ++i) {
    UniqueFd stream = Connect(device.Port());
    ASSERT_TRUE(stream.Valid());
    ASSERT_TRUE(SendAll(stream.Get(), "GET /api/events?token=" + device.Token() + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                          std::to_string(device.Port()) + "\r\n\r\n"));
    ASSERT_EQ(StatusOf(ReadHead(stream.Get())), 200) << "stream " << i;
    streams.push_back(std::move(stream));
  }

  httplib::Client client("127.0.0.1", device.Port());
  client.set_connection_timeout(kAnswerSeconds);
  client.set_read_timeout(kAnswerSeconds);
  auto answer = client.Get("/api/windows", httplib::Headers{{"X-Voltora-Token", device.Token()}});
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(answer->status, 200);
  const auto cli = device.Cli({"windows"});
  EXPECT_EQ(cli.exitCode, 0) << cli.err;
}

TEST(ControlApiBounds, BodiesThatAreTooLargeOrUnframedAreRefusedUnread) {
  DeviceHarness device;
  ASSERT_TRUE(device.Started());
  struct Case {
    const char* name;
    std::string head;
    int status;
  } cases[] = {
      {"200 MB", Head(device, "POST /api/tap", "Content-Type: application/json\r\nContent-Length: 209715200\r\n"), 413},
      {"a length beyond 64 bits", Head(device, "POST /api/tap", "Content-Length: 99999999999999999999999\r\n"), 413},
      {"a body on a call that takes none", Head(device, "GET /api/info", "Content-Length: 10485760\r\n"), 413},
      {"chunked", Head(device, "POST /api/tap", "Transfer-Encoding: chunked\r\n"), 411},
      {"no length", Head(device, "POST /api/rotate", ""), 411},
      {"200 MB without the token",
       "POST /api/tap HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(device.Port()) +
           "\r\nContent-Length: 209715200\r\n\r\n",
       413},
  };
  for (const Case& c : cases) {
    UniqueFd fd = Connect(device.Port());
    ASSERT_TRUE(fd.Valid());
    ASSERT_TRUE(SendAll(fd.Get(), c.head)) << c.name;
    EXPECT_EQ(StatusOf(ReadHead(fd.Get())), c.status) << c.name;
  }
}

TEST(ControlApiBounds, LargeBodiesAndEndlessHeadersLeaveTheMemoryFlat) {
  DeviceHarness device;
  ASSERT_TRUE(device.Started());
  const pid_t pid = DevicePid(device);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(device.Get("info"));
  const long before = ResidentKiB(pid);
  ASSERT_GT(before, 0);

  const std::string megabyte(1 << 20, 'x');
  // One body of 200 MB, then forty of 10 MB. Each is refused as soon as its
  // headers are in; the client then tries to send it anyway.
  std::vector<int> sizes{200};
  sizes.insert(sizes.end(), 40, 10);
  for (const int megabytes : sizes) {
    UniqueFd fd = Connect(device.Port());
    ASSERT_TRUE(fd.Valid());
    ASSERT_TRUE(SendAll(
        fd.Get(), Head(device, "POST /api/launch", "Content-Length: " + std::to_string(megabytes << 20) + "\r\n")));
    EXPECT_EQ(StatusOf(ReadHead(fd.Get())), 413);
    bool sent = true;
    for (int i = 0; sent && i < megabytes; ++i) sent = SendAll(fd.Get(), megabyte);
    EXPECT_FALSE(sent) << "the device read a body of " << megabytes << " MB it had refused";
  }
  // Headers without end: the device stops reading them and closes.
  {
    UniqueFd fd = Connect(device.Port());
    ASSERT_TRUE(fd.Valid());
    bool sent = SendAll(fd.Get(), "GET /api/info HTTP/1.1\r\n");
    const std::string header = "X-Filler: " + std::string(4000, 'y') + "\r\n";
    for (int i = 0; sent && i < 50'000; ++i) sent = SendAll(fd.Get(), header);
    EXPECT_FALSE(sent) << "the device read 200 MB of headers";
  }
  ASSERT_TRUE(device.Get("info"));
  const long after = ResidentKiB(pid);
  EXPECT_LT(after - before, 32 * 1024) << "resident memory went from " << before << " KiB to " << after << " KiB";
}

}  // namespace
}  // namespace platform::device::testing
