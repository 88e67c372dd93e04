/*
 * Round-trips one message of each kind through Encode and Decode, then feeds Decode damaged
 * frames. A frame is a 12-byte header followed by the message's fields. The header starts with a
 * 4-byte length that must equal the frame's byte count, and the kind sits at byte 4. Texts are
 * written as a 4-byte unit count followed by UTF-16 units. The offsets the second test patches
 * come from that layout.
 */
#include "devicelink/LinkCodec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace platform::link {
namespace {

// Sets every field to a value away from zero, including a negative left and a title with non-ASCII
// units, so that a field dropped or truncated by the codec changes the encoding.
WindowState SampleState() {
  WindowState state;
  state.created = 1;
  state.id = 0x10002;
  state.owner = 0x10000;
  state.className = u"Ping";
  state.title = u"Ping \u00e9t\u00e9";
  state.left = -5;
  state.top = 26;
  state.right = 240;
  state.bottom = 320;
  state.style = 0x90000000u;
  state.exStyle = 8;
  state.processId = 1234;
  state.threadId = 1235;
  return state;
}

// Covers the limits as well as plain values: empty texts, all-ones 64-bit and 32-bit fields,
// negative numbers, an empty HandleRequest, and a command line exactly kMaxLongTextUnits units
// long.
TEST(LinkCodec, EveryKindOfFieldSurvivesTheRoundTrip) {
  const Message messages[] = {
      Message(Hello{kProtocolVersion, 77}),
      Message(SampleState()),
      Message(WindowList{{0x10000, 0x10002, 0x7FFEFFFE}}),
      Message(PostTo{0x10004, 0xC001, 0xFFFFFFFFFFFFFFFFull, -2}),
      Message(SendTo{0x10004, 0x400, 1, -1, 5000}),
      Message(QueryFind{1, u"", 0, u"x"}),
      Message(HandleRequest{}),
      Message(ProcessStart{u"\\Windows\\peghelp.exe", LongText{std::u16string(kMaxLongTextUnits, u'\u20ac')}}),
      Message(ProcessInfo{0, 4242, 1, 259, u"\\Program Files\\Test\\Child.exe"}),
      Message(ProcessKill{4242, 0xFFFFFFFFu}),
      Message(HotKeyRegister{0x10002, -5, 0x1008, 0xC1}),
      Message(EventOpen{u"BackLightChangeEvent", 1, 0, 1}),
      Message(EventOpened{0, 7, 1, 0}),
      Message(EventChanged{7, 3}),
      Message(EventWake{7, 1}),
      Message(EventClose{7}),
      Message(WatchTitles{1}),
      Message(TitleEvent{0x10002}),
  };
  for (const Message& message : messages) {
    SCOPED_TRACE(NameOf(message));
    const auto bytes = Encode(message, 42);
    auto decoded = Decode(bytes);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->serial, 42u);
    ASSERT_EQ(decoded->message.index(), message.index());
    // Re-encoding the decoded message must reproduce the same bytes, so every field is checked
    // without naming each one; the index check only proves the kind matched.
    EXPECT_EQ(Encode(decoded->message, 42), bytes);
  }
  // Checks two fields by value, because the byte comparison above would pass even if encoding lost
  // them in both directions.
  auto state = Decode(Encode(Message(SampleState()), 1));
  ASSERT_TRUE(state);
  EXPECT_EQ(std::get<WindowState>(state->message).title, u"Ping \u00e9t\u00e9");
  EXPECT_EQ(std::get<WindowState>(state->message).left, -5);
}

// Overwrites 4 bytes at the offset with memcpy, in host byte order, on a copy; the caller's vector
// is left unchanged.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
  return bytes;
}

TEST(LinkCodec, MalformedFramesAreRefusedWithAReason) {
  const auto good = Encode(Message(QueryFind{1, u"Ab", 1, u"Cd"}), 9);
  auto withTrailer = good;
  withTrailer.push_back(0);
  // Raising the length field by one to match the pushed byte keeps the length check passing, so
  // decoding fails only on the leftover byte.
  withTrailer[0] += 1;
  auto cut = good;
  cut.resize(cut.size() - 1);
  // The length is lowered along with the size, so the frame reaches the field reader and fails
  // there rather than on the length check.
  cut[0] -= 1;
  auto reserved = good;
  reserved[6] = 1;
  auto unknown = good;
  unknown[4] = 0xFF;
  // The first text's count sits right after the 12-byte header and hasClass.
  const auto hugeText = Patched(good, 16, 0x00100000);
  // A command line one unit longer than the longest, the frame still small.
  auto longCommand = Encode(Message(ProcessStart{u"p", LongText{u"x"}}), 1);
  // Offset 18 is the 12-byte header, then the first text's 4-byte count, then its single unit "p"
  // (2 bytes), which lands on the command line's count.
  longCommand = Patched(longCommand, 18, static_cast<std::uint32_t>(kMaxLongTextUnits + 1));
  auto longList = Encode(Message(WindowList{}), 1);
  // An empty WindowList has its item count right after the header, at offset 12.
  longList = Patched(longList, 12, static_cast<std::uint32_t>(kMaxListItems + 1));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "shorter than a header"},
      {"length disagrees", Patched(good, 0, 1000), "length field"},
      {"bytes after the fields", withTrailer, "bytes left"},
      {"field cut short", cut, "ends inside a field"},
      {"reserved bits", reserved, "reserved"},
      {"unknown kind", unknown, "unknown kind"},
      {"kind zero", Patched(good, 4, 0), "unknown kind"},
      {"text too long", hugeText, "too long"},
      {"list too long", longList, "too long"},
      {"command line too long", longCommand, "too long"},
      {"frame too large", std::vector<std::uint8_t>(kMaxFrameBytes + 1), "longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = Decode(c.bytes);
    ASSERT_FALSE(decoded);
    // Each refusal must carry a reason containing the expected phrase; the failure message prints
    // the actual reason.
    EXPECT_NE(decoded.error().message.find(c.reason), std::string::npos) << decoded.error().message;
  }
}

}  // namespace
}  // namespace platform::link
