// The window server's session rules against real sockets and the real
// codec: a client that sends a message only the device sends, a request
// without a serial or under the serial of one still waiting, an answer to a
// send the device never made, or a second Hello is dropped with the reason
// in the log, never taps anything, and the other clients are served on.
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/WindowServer.h"
#include "devicelink/LinkChannel.h"

namespace platform::device {
namespace {

using namespace link;

class SessionClient {
 public:
  explicit SessionClient(WindowServer& server) : server_(server) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return;
    serverEnd_ = ends[0];
    channel_ = std::make_unique<LinkChannel>(UniqueFd(ends[1]));
    server_.Accept(UniqueFd(ends[0]));
  }

  // Sends frames and lets the server read them, as its loop would.
  void Send(const Message& message, std::uint32_t serial) {
    ASSERT_TRUE(channel_->Send(message, serial));
    server_.Service(serverEnd_, POLLIN);
  }
  // The next frame the server sent, nothing when none is waiting; Dropped
  // when the server closed the connection.
  std::optional<Frame> Next() {
    auto received = channel_->Receive(Blocking::DontWait);
    if (!received) {
      dropped_ = true;
      return std::nullopt;
    }
    if (!received->has_value()) return std::nullopt;
    return (*received)->frame;
  }
  bool Dropped() {
    while (Next()) {
    }
    return dropped_;
  }
  Welcome Hello() {
    Send(Message(link::Hello{kProtocolVersion, 1}), 1);
    auto frame = Next();
    EXPECT_TRUE(frame && std::holds_alternative<Welcome>(frame->message));
    return frame ? std::get<Welcome>(frame->message) : Welcome{};
  }
  // A shown top-level window of this client at a rectangle.
  WindowId Window(const Welcome& welcome, std::uint32_t index, RECT rect) {
    WindowState state;
    state.created = 1;
    state.id = welcome.firstHandle + 2 * index;
    state.left = rect.left;
    state.top = rect.top;
    state.right = rect.right;
    state.bottom = rect.bottom;
    state.style = WS_VISIBLE;
    Send(Message(state), 0);
    return state.id;
  }

 private:
  WindowServer& server_;
  int serverEnd_ = -1;
  std::unique_ptr<LinkChannel> channel_;
  bool dropped_ = false;
};

// Every pen event a client was sent, skipping other frames.
std::vector<PenEvent> PenEvents(SessionClient& client) {
  std::vector<PenEvent> pens;
  while (auto frame = client.Next()) {
    if (const auto* pen = std::get_if<PenEvent>(&frame->message)) pens.push_back(*pen);
  }
  return pens;
}

struct Offence {
  std::string what;
  bool welcomed;  // says Hello first
  std::vector<std::pair<Message, std::uint32_t>> frames;
  std::string reason;  // in the log line that drops it
};

TEST(ClientSessionTest, AClientThatBreaksTheSessionIsDroppedWithItsReasonAndTheOthersAreServed) {
  const std::vector<Offence> offences = {
      {"a request before Hello", false, {{Message(QueryForeground{}), 5}}, "QueryForeground before Hello"},
      {"another protocol version", false, {{Message(link::Hello{kProtocolVersion + 1, 1}), 1}}, "protocol version"},
      {"a Hello without a serial", false, {{Message(link::Hello{kProtocolVersion, 1}), 0}}, "Hello had no serial"},
      {"a second Hello", true, {{Message(link::Hello{kProtocolVersion, 1}), 2}}, "Hello twice"},
      {"an answer only the device gives", true, {{Message(Outcome{1, 0}), 3}}, "Outcome, which only the device"},
      {"a pen event of its own", true, {{Message(PenEvent{0, 10, 10, 0}), 0}}, "PenEvent, which only the device"},
      {"a request without a serial", true, {{Message(QueryOrder{}), 0}}, "QueryOrder without a serial"},
      {"an answer to a send never made", true, {{Message(SendDone{4000, 1, 0}), 0}}, "send 4000, which the device"},
  };
  for (const Offence& offence : offences) {
    SCOPED_TRACE(offence.what);
    WindowServer server(ScreenInfo{240, 320, 96});
    SessionClient other(server);
    const Welcome otherWelcome = other.Hello();
    const WindowId otherWindow = other.Window(otherWelcome, 0, RECT{0, 0, 240, 160});
    SessionClient offender(server);
    if (offence.welcomed) offender.Hello();
    ::testing::internal::CaptureStderr();
    for (const auto& [message, serial] : offence.frames) offender.Send(message, serial);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(offender.Dropped());
    EXPECT_NE(log.find(offence.reason), std::string::npos) << log;
    EXPECT_EQ(server.ClientCount(), 1u);
    // The other client is served on, and a tap on its window reaches it
    // naming the window; nothing the offender sent tapped anything.
    other.Send(Message(QueryForeground{}), 7);
    auto answer = other.Next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->serial, 7u);
    EXPECT_TRUE(std::holds_alternative<WindowAnswer>(answer->message));
    server.Pen(PenAction::Down, POINT{20, 20});
    server.Pen(PenAction::Up, POINT{20, 20});
    const std::vector<PenEvent> pens = PenEvents(other);
    ASSERT_EQ(pens.size(), 2u);
    EXPECT_EQ(pens[0].action, static_cast<std::uint32_t>(PenAction::Down));
    EXPECT_EQ(pens[0].window, otherWindow);
    EXPECT_EQ(pens[1].action, static_cast<std::uint32_t>(PenAction::Up));
  }
}

TEST(ClientSessionTest, ARequestUnderTheSerialOfOneStillWaitingIsRefusedAndItsSenderDropped) {
  WindowServer server(ScreenInfo{240, 320, 96});
  SessionClient receiver(server);
  const WindowId target = receiver.Window(receiver.Hello(), 0, RECT{0, 0, 100, 100});
  SessionClient sender(server);
  sender.Hello();
  // The send waits for the receiver, which does not answer yet.
  sender.Send(Message(SendTo{target, 0x400, 1, 2, 60'000}), 9);
  EXPECT_FALSE(sender.Next());
  // Serials may come in any order while distinct.
  sender.Send(Message(QueryOrder{}), 4);
  auto order = sender.Next();
  ASSERT_TRUE(order);
  EXPECT_EQ(order->serial, 4u);
  sender.Send(Message(QueryOrder{}), 4);
  ASSERT_TRUE(sender.Next()) << "a serial already answered may come again";
  ::testing::internal::CaptureStderr();
  sender.Send(Message(QueryOrder{}), 9);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(sender.Dropped());
  EXPECT_NE(log.find("serial 9"), std::string::npos) << log;
  EXPECT_EQ(server.ClientCount(), 1u);
  // The receiver, still served, answers late: that is no offence.
  std::optional<Frame> delivered;
  while (auto frame = receiver.Next()) {
    if (std::holds_alternative<DeliverSend>(frame->message)) delivered = frame;
  }
  ASSERT_TRUE(delivered);
  receiver.Send(Message(SendDone{std::get<DeliverSend>(delivered->message).ticket, 1, 5}), 0);
  EXPECT_FALSE(receiver.Dropped());
  EXPECT_EQ(server.ClientCount(), 1u);
}

TEST(ClientSessionTest, CaptureLeavesWithAClientThatIsDroppedSoThePenGoesWhereItLands) {
  WindowServer server(ScreenInfo{240, 320, 96});
  SessionClient holder(server);
  const Welcome holderWelcome = holder.Hello();
  const WindowId held = holder.Window(holderWelcome, 0, RECT{0, 160, 240, 320});
  SessionClient other(server);
  const WindowId below = other.Window(other.Hello(), 0, RECT{0, 0, 240, 160});
  holder.Send(Message(SetCapture{held}), 0);
  server.Pen(PenAction::Down, POINT{10, 10});
  server.Pen(PenAction::Up, POINT{10, 10});
  const std::vector<PenEvent> captured = PenEvents(holder);
  ASSERT_EQ(captured.size(), 2u) << "capture takes the pen wherever it lands";
  EXPECT_EQ(captured[0].window, below) << "the event still names the window under the pen";
  EXPECT_TRUE(PenEvents(other).empty());
  // Breaking the session: a window outside its numbers.
  ::testing::internal::CaptureStderr();
  holder.Send(Message(WindowGone{held + 2 * ServerState::kBlockSize}), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(holder.Dropped());
  server.Pen(PenAction::Down, POINT{10, 10});
  server.Pen(PenAction::Up, POINT{10, 10});
  const std::vector<PenEvent> pens = PenEvents(other);
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(pens[0].window, below);
}

}  // namespace
}  // namespace platform::device
