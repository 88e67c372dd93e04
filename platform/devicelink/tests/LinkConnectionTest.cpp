/*
 * Drives LinkConnection from the device side, using the socket pair and helpers from LinkPeer.h.
 * Each test plays the device: it reads the client's request frames with NextFrame and answers them
 * with chosen serials, kinds and descriptors. Blocking Calls run on std::async threads so the test
 * thread can play the device while they wait. The tests cover opening and the greeting, replies
 * matched to calls by serial, protocol faults that break the connection, timeouts, and the order
 * and removal of notification handlers.
 */
#include "devicelink/LinkConnection.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

#include "devicelink/SharedPixels.h"
#include "devicelink/tests/LinkPeer.h"

namespace platform::link {
namespace {

TEST(LinkConnection, TheWelcomeIsKeptAndAnythingElseIsRefused) {
  auto pair = Linked();
  ASSERT_TRUE(pair.client);
  EXPECT_EQ(pair.client->Greeting().width, 240);
  EXPECT_EQ(pair.client->Greeting().firstHandle, 0x10000u);
  EXPECT_TRUE(pair.client->Connected());

  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
  LinkChannel device{UniqueFd(fds[1])};
  // The Outcome is queued before Open runs, so it is the first frame Open reads where a Welcome is
  // expected, and Open fails with ERROR_INVALID_DATA.
  ASSERT_TRUE(device.Send(Message(Outcome{1, 0}), 1));
  auto refused = LinkConnection::Open(LinkChannel(UniqueFd(fds[0])));
  ExpectError(refused, ERROR_INVALID_DATA);
}

TEST(LinkConnection, ACallReturnsItsOwnReplyTypeWithItsDescriptor) {
  auto pair = Linked();
  ASSERT_TRUE(pair.client);
  // The reply carries the request's own serial; that serial is what lets Call hand the
  // WindowAnswer to this caller as a typed result.
  auto at = std::async(std::launch::async, [&] { return pair.client->Call(QueryAt{5, 7}, kPatientMs); });
  Frame query = NextFrame(pair.device);
  ASSERT_TRUE(std::holds_alternative<QueryAt>(query.message));
  EXPECT_EQ(std::get<QueryAt>(query.message).y, 7);
  ASSERT_TRUE(pair.device.Send(Message(WindowAnswer{0x10002}), query.serial));
  const Result<WindowAnswer> answer = at.get();
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(answer->id, 0x10002u);

  auto pixels = SharedPixels::Create(2, 2);
  ASSERT_TRUE(pixels);
  UniqueFd memory;
  auto open = std::async(std::launch::async, [&] {
    return pair.client->Call(EventOpen{u"name", 1, 0, 0}, kPatientMs, &memory);
  });
  Frame request = NextFrame(pair.device);
  ASSERT_TRUE(std::holds_alternative<EventOpen>(request.message));
  // The reply also carries a descriptor, here the shared pixel memory's; Call stores the received
  // descriptor in the UniqueFd passed as its third argument.
  ASSERT_TRUE(pair.device.Send(Message(EventOpened{0, 9, 1, 0}), request.serial, (*pixels)->Fd()));
  const Result<EventOpened> opened = open.get();
  ASSERT_TRUE(opened) << opened.error().message;
  EXPECT_EQ(opened->id, 9u);
  EXPECT_EQ(opened->existed, 1u);
  EXPECT_TRUE(memory.Valid());
}

TEST(LinkConnection, RepliesOutOfOrderReachTheirOwnCallers) {
  auto pair = Linked();
  ASSERT_TRUE(pair.client);
  auto first = std::async(std::launch::async, [&] { return pair.client->Call(QueryNext{1}, kPatientMs); });
  Frame one = NextFrame(pair.device);
  auto second = std::async(std::launch::async, [&] { return pair.client->Call(QueryOrder{}, kPatientMs); });
  Frame two = NextFrame(pair.device);
  ASSERT_NE(one.serial, two.serial);
  // Answering the second request first shows that replies are matched by serial, not by order of
  // arrival, and that neither mismatch breaks the connection.
  ASSERT_TRUE(pair.device.Send(Message(WindowList{{3, 2, 1}}), two.serial));
  ASSERT_TRUE(pair.device.Send(Message(WindowAnswer{11}), one.serial));
  const auto list = second.get();
  ASSERT_TRUE(list) << list.error().message;
  EXPECT_EQ(list->ids, (IdList{3, 2, 1}));
  const auto next = first.get();
  ASSERT_TRUE(next) << next.error().message;
  EXPECT_EQ(next->id, 11u);
  EXPECT_TRUE(pair.client->Connected());
}

TEST(LinkConnection, ADeviceThatBreaksTheProtocolIsLeft) {
  enum class Fault { WrongType, UnknownSerial, Duplicated, Malformed };
  struct Case {
    Fault fault;
    DWORD callError;  // 0: the call itself had its reply
    const char* reason;
  };
  // Reading each row: a reply of the wrong kind fails the call itself; a serial no call is waiting
  // for breaks the link and fails the pending call with a broken pipe; a second reply to an
  // answered serial breaks the link after the first reply was already delivered; junk bytes break
  // the link with any reason, since find of an empty string matches at 0.
  const Case cases[] = {
      {Fault::WrongType, ERROR_INVALID_DATA, "with Outcome"},
      {Fault::UnknownSerial, ERROR_BROKEN_PIPE, "in reply to no request"},
      {Fault::Duplicated, 0, "twice"},
      {Fault::Malformed, ERROR_BROKEN_PIPE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    auto pair = Linked();
    ASSERT_TRUE(pair.client);
    auto call = std::async(std::launch::async, [&] { return pair.client->Call(QueryForeground{}, kPatientMs); });
    Frame query = NextFrame(pair.device);
    switch (c.fault) {
      case Fault::WrongType:
        ASSERT_TRUE(pair.device.Send(Message(Outcome{1, 5}), query.serial));
        break;
      case Fault::UnknownSerial:
        ASSERT_TRUE(pair.device.Send(Message(WindowAnswer{4}), query.serial + 1000));
        break;
      case Fault::Duplicated:
        ASSERT_TRUE(pair.device.Send(Message(WindowAnswer{4}), query.serial));
        ASSERT_TRUE(pair.device.Send(Message(WindowAnswer{4}), query.serial));
        break;
      case Fault::Malformed: {
        const std::uint8_t junk[] = {9, 0, 0, 0, 1};
        // Sends raw bytes rather than an encoded Message, so the client's decoder sees a frame it
        // cannot parse.
        ASSERT_TRUE(pair.device.Send(junk, -1, Blocking::Wait));
        break;
      }
    }
    const auto answer = call.get();
    if (c.callError == 0) {
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->id, 4u);
    } else {
      ExpectError(answer, c.callError);
    }
    // The client closes its end once it has seen the fault.
    auto closed = pair.device.Receive(Blocking::Wait);
    // Passes when Receive fails or yields an empty value. Either means the client's end is closed,
    // not that another frame arrived.
    EXPECT_FALSE(closed && closed->has_value()) << "the client closed its end";
    EXPECT_FALSE(pair.client->Connected());
    EXPECT_NE(pair.client->BrokenBecause().find(c.reason), std::string::npos) << pair.client->BrokenBecause();
    // Once broken, later Calls fail with ERROR_BROKEN_PIPE and give no reason to wait for
    // kPatientMs.
    const auto after = pair.client->Call(QueryForeground{}, kPatientMs);
    ExpectError(after, ERROR_BROKEN_PIPE);
  }
}

TEST(LinkConnection, ALateReplyIsDroppedAndTheConnectionHolds) {
  auto pair = Linked();
  ASSERT_TRUE(pair.client);
  // A timeout of 0 gives up at once, but the request has still been sent; the device reads it
  // below.
  const auto late = pair.client->Call(QueryForeground{}, 0);
  ExpectError(late, ERROR_TIMEOUT);
  Frame query = NextFrame(pair.device);
  // A reply to a call that has timed out is dropped; unlike the UnknownSerial case above, it does
  // not break the connection.
  ASSERT_TRUE(pair.device.Send(Message(WindowAnswer{1}), query.serial));

  auto next = std::async(std::launch::async, [&] { return pair.client->Call(QueryForeground{}, kPatientMs); });
  Frame again = NextFrame(pair.device);
  ASSERT_TRUE(pair.device.Send(Message(WindowAnswer{2}), again.serial));
  const auto answer = next.get();
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(answer->id, 2u);
  EXPECT_TRUE(pair.client->Connected());
}

TEST(LinkConnection, RequestsAfterTheDeviceStoppedFailAtOnce) {
  auto pair = Linked();
  ASSERT_TRUE(pair.client);
  auto waiting = std::async(std::launch::async, [&] { return pair.client->Call(QueryOrder{}, kPatientMs); });
  NextFrame(pair.device);
  // Replacing the channel destroys the device's socket end, which the client sees as the peer
  // going away while a call is pending.
  pair.device = LinkChannel(UniqueFd());  // the device goes
  const auto cut = waiting.get();
  ExpectError(cut, ERROR_BROKEN_PIPE);
  EXPECT_FALSE(pair.client->Connected());
  // Notify on a broken connection must neither fail nor block; there is no result to check.
  pair.client->Notify(SetBusy{1});  // nothing to send it to, and no harm
  const auto after = pair.client->Call(HandleRequest{}, kPatientMs);
  ExpectError(after, ERROR_BROKEN_PIPE);
}

TEST(LinkConnection, NotificationsKeepTheirOrderWhileASendWaits) {
  auto pair = Linked();
  ASSERT_TRUE(pair.client);
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::int32_t> pens;
  bool sendStarted = false;
  bool releaseSend = false;
  std::vector<std::uint32_t> wakes;
  pair.client->Subscribe<PenEvent>([&](const PenEvent& pen) {
    std::lock_guard guard(lock);
    pens.push_back(pen.x);
    changed.notify_all();
  });
  pair.client->Subscribe<EventWake>([&](const EventWake& wake) {
    std::lock_guard guard(lock);
    wakes.push_back(wake.id);
    pens.push_back(-1);
    changed.notify_all();
  });
  // This handler blocks until releaseSend, so the PenEvent and EventWake handlers below must still
  // be called while a DeliverSend handler is waiting.
  pair.client->Subscribe<DeliverSend>([&](const DeliverSend&) {
    std::unique_lock guard(lock);
    sendStarted = true;
    changed.notify_all();
    changed.wait(guard, [&] { return releaseSend; });
  });
  // Serial 0 is used for every frame the device starts itself, as opposed to replies to requests.
  ASSERT_TRUE(pair.device.Send(Message(DeliverSend{1, 2, 3, 0, 0, 100}), 0));
  constexpr int kPens = 50;
  for (int i = 0; i < kPens; ++i) {
    ASSERT_TRUE(pair.device.Send(Message(PenEvent{1, i, 0}), 0));
    if (i == 10) {
      // The wake is sent between pens 10 and 11; its handler pushes -1 into pens, so the expected
      // list checks the order across the two kinds.
      ASSERT_TRUE(pair.device.Send(Message(EventWake{77, 1}), 0));
    }
  }
  ASSERT_TRUE(pair.device.Send(Message(KeyEvent{13, 1}), 0));  // no one listens: dropped
  std::unique_lock guard(lock);
  ASSERT_TRUE(changed.wait_for(guard, std::chrono::milliseconds(kPatientMs),
                               [&] { return sendStarted && pens.size() == kPens + 1; }));
  std::vector<std::int32_t> expected;
  for (int i = 0; i < kPens; ++i) {
    expected.push_back(i);
    if (i == 10) expected.push_back(-1);
  }
  EXPECT_EQ(pens, expected);
  EXPECT_EQ(wakes, (std::vector<std::uint32_t>{77}));
  // The lock is still held here, so the blocked handler sees releaseSend under the lock. Releasing
  // it lets that handler return before the test ends.
  releaseSend = true;
  changed.notify_all();
}

TEST(LinkConnection, NoHandlerRunsOnceUnsubscribed) {
  auto pair = Linked();
  ASSERT_TRUE(pair.client);
  std::mutex lock;
  std::condition_variable changed;
  int pens = 0;
  int wakes = 0;
  pair.client->Subscribe<PenEvent>([&](const PenEvent&) {
    std::lock_guard guard(lock);
    ++pens;
  });
  pair.client->Subscribe<EventWake>([&](const EventWake&) {
    std::lock_guard guard(lock);
    ++wakes;
    changed.notify_all();
  });
  ASSERT_TRUE(pair.device.Send(Message(PenEvent{0, 1, 1}), 0));
  ASSERT_TRUE(pair.device.Send(Message(EventWake{1, 1}), 0));
  {
    std::unique_lock guard(lock);
    // Waiting for the first wake means the first pen, sent before it, has also been handled before
    // the handler is removed.
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::milliseconds(kPatientMs), [&] { return wakes == 1; }));
  }
  pair.client->Unsubscribe<PenEvent>();
  ASSERT_TRUE(pair.device.Send(Message(PenEvent{0, 2, 2}), 0));
  // The pen handler does not notify, so the test waits on the following wake instead.
  // Notifications are handled in order, so the second pen has been handled or dropped by then.
  ASSERT_TRUE(pair.device.Send(Message(EventWake{2, 1}), 0));
  std::unique_lock guard(lock);
  ASSERT_TRUE(changed.wait_for(guard, std::chrono::milliseconds(kPatientMs), [&] { return wakes == 2; }));
  EXPECT_EQ(pens, 1);
}

}  // namespace
}  // namespace platform::link
