/*
 * Tests ProcessClient and EventClient over a linked pair, with the test playing the device by
 * hand. Each request runs on std::async because the client blocks until it gets a reply. The test
 * reads the request with NextFrame and answers with Send, passing the request's serial. Errors are
 * checked by code with ExpectError. Connected() shows whether a bad reply dropped the link.
 */
#include "kernel/DeviceClients.h"

#include <gtest/gtest.h>

#include <future>

#include "devicelink/SharedPixels.h"
#include "devicelink/tests/LinkPeer.h"

namespace platform {
namespace {

using link::ExpectError;
using link::kPatientMs;

// The cases are a ProcessInfo that started, a ProcessInfo carrying a refusal code, and a reply of
// the wrong kind. Only the last fails with ERROR_GEN_FAILURE and disconnects.
TEST(DeviceClients, AProcessRequestGetsTheDevicesAnswerOrAClearError) {
  struct Case {
    const char* what;
    link::Message reply;
    DWORD error;  // 0: started
    bool stillConnected;
  };
  const Case cases[] = {
      {"started", link::Message(link::ProcessInfo{0, 4242, 1, 0, u"\\Windows\\Ping.exe"}), 0, true},
      {"refused", link::Message(link::ProcessInfo{ERROR_BAD_EXE_FORMAT, 0, 0, 0, u""}), ERROR_BAD_EXE_FORMAT, true},
      {"wrong reply", link::Message(link::Outcome{1, 4242}), ERROR_GEN_FAILURE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh pair, since the wrong-reply case leaves its link disconnected.
    auto pair = link::Linked();
    ASSERT_TRUE(pair.client);
    const ProcessClient processes(pair.client);
    auto started = std::async(std::launch::async, [&] { return processes.Start(u"\\Windows\\Ping.exe", u"a b"); });
    link::Frame request = link::NextFrame(pair.device);
    ASSERT_TRUE(std::holds_alternative<link::ProcessStart>(request.message));
    EXPECT_EQ(std::get<link::ProcessStart>(request.message).commandLine.value, u"a b");
    // Reusing request.serial is what pairs this reply with the blocked Start.
    ASSERT_TRUE(pair.device.Send(c.reply, request.serial));
    const auto state = started.get();
    if (c.error == 0) {
      ASSERT_TRUE(state) << state.error().message;
      EXPECT_EQ(state->processId, 4242u);
      EXPECT_TRUE(state->running);
      EXPECT_EQ(state->devicePath, u"\\Windows\\Ping.exe");
    } else {
      ExpectError(state, c.error);
    }
    EXPECT_EQ(pair.client->Connected(), c.stillConnected);
  }
}

TEST(DeviceClients, TooLongAProcessRequestNeverLeaves) {
  auto pair = link::Linked();
  ASSERT_TRUE(pair.client);
  const ProcessClient processes(pair.client);
  // Each limit is exceeded by one unit, so the request is refused before it is sent.
  ExpectError(processes.Start(std::u16string(link::kMaxTextUnits + 1, u'p'), u""), ERROR_FILENAME_EXCED_RANGE);
  ExpectError(processes.Start(u"\\a.exe", std::u16string(link::kMaxLongTextUnits + 1, u'c')),
              ERROR_FILENAME_EXCED_RANGE);
  // If either request had been sent, the device's first frame would be that request and not this
  // SetBusy.
  pair.client->Notify(link::SetBusy{0});  // a marker: nothing was sent before it
  EXPECT_TRUE(std::holds_alternative<link::SetBusy>(link::NextFrame(pair.device).message));
}

TEST(DeviceClients, AnEventNeedsItsMemoryAndHearsItsWakes) {
  auto pair = link::Linked();
  ASSERT_TRUE(pair.client);
  const EventClient events(pair.client);

  // This reply carries no file descriptor, so the open fails even though the device answered.
  auto bare = std::async(std::launch::async, [&] { return events.Open(u"Ready", true, false, false); });
  link::Frame first = link::NextFrame(pair.device);
  ASSERT_TRUE(pair.device.Send(link::Message(link::EventOpened{0, 3, 0, 0}), first.serial));
  ExpectError(bare.get(), ERROR_GEN_FAILURE);

  // The pixels supply a file descriptor to send with the reply.
  auto pixels = link::SharedPixels::Create(1, 1);
  ASSERT_TRUE(pixels);
  auto opened = std::async(std::launch::async, [&] { return events.Open(u"Ready", false, false, false); });
  link::Frame second = link::NextFrame(pair.device);
  // The reply's 4 comes back as the id, and its 1s come back as existed and manualReset.
  ASSERT_TRUE(pair.device.Send(link::Message(link::EventOpened{0, 4, 1, 1}), second.serial, (*pixels)->Fd()));
  const auto shared = opened.get();
  ASSERT_TRUE(shared) << shared.error().message;
  EXPECT_EQ(shared->id, 4u);
  EXPECT_TRUE(shared->existed);
  EXPECT_TRUE(shared->manualReset);
  EXPECT_TRUE(shared->memory.Valid());

  std::promise<std::pair<std::uint32_t, std::uint32_t>> woken;
  events.OnWake([&](std::uint32_t id, std::uint32_t action) { woken.set_value({id, action}); });
  // Serial 0 marks a message that answers no request.
  ASSERT_TRUE(pair.device.Send(link::Message(link::EventWake{4, 2}), 0));
  auto wake = woken.get_future();
  // The wait is bounded by kPatientMs, so a missing wake fails the test instead of hanging.
  ASSERT_EQ(wake.wait_for(std::chrono::milliseconds(kPatientMs)), std::future_status::ready);
  EXPECT_EQ(wake.get(), (std::pair<std::uint32_t, std::uint32_t>{4, 2}));
  // Unsubscribing before `woken` leaves scope keeps a later wake from reaching the callback.
  pair.client->Unsubscribe<link::EventWake>();
  EXPECT_TRUE(pair.client->Connected());
}

}  // namespace
}  // namespace platform
