// The engine's building blocks on their own: window numbers, procedure
// tokens, the device's z-order, frame layout and the keyboard layout.
#include <gtest/gtest.h>

#include "platform/Window.h"
#include "window/HandleSource.h"
#include "window/KeyboardLayout.h"
#include "window/NonClient.h"
#include "window/ProcedureTable.h"
#include "window/TopLevelStack.h"

namespace platform {
namespace {

// The source starts 2 * (kBlockSize + 3) below the limit and ids step by 2. The first block takes
// 2 * kBlockSize of that, leaving 6 numbers, which hold only 3 ids. The next block after those
// fails.
TEST(HandleSourceTest, BlocksAreEvenDisjointAndEndAtTheLimit) {
  LocalHandleSource source(kWindowIdLimit - 2 * (LocalHandleSource::kBlockSize + 3));
  auto first = source.NextBlock();
  auto second = source.NextBlock();
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->count, LocalHandleSource::kBlockSize);
  EXPECT_EQ(first->first % 2, 0u);
  EXPECT_EQ(second->first, first->first + 2 * first->count);
  EXPECT_EQ(second->count, 3u);
  EXPECT_FALSE(source.NextBlock());
}

// The scripted source hands out its blocks in order and then fails. A refused block is still used
// up, so each failing Next reaches the next block.
TEST(HandleSourceTest, TheAllocatorWalksBlocksAndRefusesBadOnes) {
  struct Scripted final : HandleSource {
    std::vector<HandleBlock> blocks;
    Result<HandleBlock> NextBlock() override {
      if (blocks.empty()) return MakeError(ERROR_NOT_ENOUGH_MEMORY, "no more");
      HandleBlock block = blocks.front();
      blocks.erase(blocks.begin());
      return block;
    }
  } source;
  // Traced: {0x2'0000, 2} gives 0x2'0000 and 0x2'0002, and {0x9'0000, 1} gives 0x9'0000. 0x9'0001
  // is odd, and two ids from kWindowIdLimit - 2 step past the limit.
  source.blocks = {{0x2'0000, 2}, {0x9'0000, 1}, {0x9'0001, 4}, {kWindowIdLimit - 2, 2}};
  HandleAllocator allocator;
  std::vector<WindowId> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(allocator.Next(source).value());
  EXPECT_EQ(ids, (std::vector<WindowId>{0x2'0000, 0x2'0002, 0x9'0000}));
  EXPECT_FALSE(allocator.Next(source));  // an odd first number
  EXPECT_FALSE(allocator.Next(source));  // runs past the limit
  EXPECT_FALSE(allocator.Next(source));  // the source has none left
}

LRESULT First(HWND, UINT, WPARAM, LPARAM) { return 1; }
LRESULT Second(HWND, UINT, WPARAM, LPARAM) { return 2; }

// A procedure gets one token, above kTokenBase, the same on every call and distinct from other
// procedures' tokens. Null gets 0. Unwrap maps a token back to its procedure and returns a real
// procedure pointer unchanged.
TEST(ProcedureTableTest, TokensStandForProceduresThroughEitherExtension) {
  ProcedureTable& table = ProcedureTable::Instance();
  const std::uint32_t token = table.TokenOf(&First);
  ASSERT_GT(token, ProcedureTable::kTokenBase);
  EXPECT_EQ(table.TokenOf(&First), token);
  EXPECT_NE(table.TokenOf(&Second), token);
  EXPECT_EQ(table.TokenOf(static_cast<WNDPROC>(nullptr)), 0u);
  // Tokens are 32 bits wide. Stored in a pointer, a token may arrive sign- or zero-extended, and
  // both forms must unwrap to First.
  const auto signExtended = reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(static_cast<LONG>(token)));
  const auto zeroExtended = reinterpret_cast<WNDPROC>(static_cast<std::uintptr_t>(token));
  EXPECT_EQ(table.Unwrap(signExtended), &First);
  EXPECT_EQ(table.Unwrap(zeroExtended), &First);
  EXPECT_EQ(table.Unwrap(&Second), &Second);
  EXPECT_EQ(table.TokenOf(signExtended), token);
  // This token-shaped value unwraps to null. CallWindowProc then returns 0, while the real token
  // calls First and returns 1.
  EXPECT_EQ(table.Unwrap(reinterpret_cast<WNDPROC>(static_cast<std::uintptr_t>(0xFFFF'FFF0u))), nullptr);
  EXPECT_EQ(CallWindowProc(signExtended, nullptr, 0, 0, 0), 1);
  EXPECT_EQ(CallWindowProc(reinterpret_cast<WNDPROC>(static_cast<std::uintptr_t>(0xFFFF'FFF0u)), nullptr, 0, 0, 0), 0);
}

// Builds a visible 100 by 100 window at the origin with no owner unless one is given.
TopLevelInfo Info(WindowId id, DWORD exStyle = 0, WindowId owner = kNoWindow) {
  TopLevelInfo info;
  info.id = id;
  info.owner = owner;
  info.style = WS_VISIBLE;
  info.exStyle = exStyle;
  info.rect = RECT{0, 0, 100, 100};
  return info;
}

// Traced: a new window goes to the front of its band, and the topmost band lies in front. Asked to
// go after a window in the other band, 6 goes to the nearest end of its own band. Bottom drops 4
// out of the topmost band. NoTopmost leaves 6 first in the normal band.
TEST(TopLevelStackTest, TopmostWindowsStayInTheirBand) {
  TopLevelStack stack;
  stack.Add(Info(2));
  stack.Add(Info(4, WS_EX_TOPMOST));
  stack.Add(Info(6));
  EXPECT_EQ(stack.Order(), (std::vector<WindowId>{4, 6, 2}));
  stack.Restack(2, ZPlace::Top);
  EXPECT_EQ(stack.Order(), (std::vector<WindowId>{4, 2, 6}));
  stack.Restack(6, ZPlace::Topmost);
  EXPECT_EQ(stack.Order(), (std::vector<WindowId>{6, 4, 2}));
  stack.Restack(6, ZPlace::After, 2);  // another band: the nearest end of its own
  EXPECT_EQ(stack.Order(), (std::vector<WindowId>{4, 6, 2}));
  stack.Restack(4, ZPlace::Bottom);
  EXPECT_EQ(stack.Order(), (std::vector<WindowId>{6, 2, 4}));
  EXPECT_FALSE(stack.Find(4)->Topmost());
  stack.Restack(6, ZPlace::NoTopmost);
  EXPECT_EQ(stack.Order(), (std::vector<WindowId>{6, 2, 4}));
  stack.Restack(6, ZPlace::After, 4);
  EXPECT_EQ(stack.Order(), (std::vector<WindowId>{2, 4, 6}));
}

// BringForward with true lifts the owner and its visible owned popups, keeping their order (14,
// 12, 10). The hidden popup 18 stays behind. With false, only the window itself comes to the
// front.
TEST(TopLevelStackTest, OwnedPopupsComeForwardInTheirOrder) {
  TopLevelStack stack;
  stack.Add(Info(10));
  stack.Add(Info(12, 0, 10));
  stack.Add(Info(14, 0, 10));
  stack.Add(Info(16));
  TopLevelInfo hidden = Info(18, 0, 10);
  hidden.style = 0;
  stack.Add(hidden);
  EXPECT_EQ(stack.Order(), (std::vector<WindowId>{18, 16, 14, 12, 10}));
  stack.BringForward(10, true);
  EXPECT_EQ(stack.Order(), (std::vector<WindowId>{14, 12, 10, 18, 16}));
  stack.BringForward(16, false);
  EXPECT_EQ(stack.Order().front(), 16u);
}

TEST(TopLevelStackTest, HitsFindsAndSuccessors) {
  TopLevelStack stack;
  TopLevelInfo back = Info(2);
  back.className = u"VIMO";
  back.title = u"Voltora";
  stack.Add(back);
  TopLevelInfo tool = Info(4, WS_EX_TOOLWINDOW);
  tool.rect = RECT{50, 50, 60, 60};
  stack.Add(tool);
  TopLevelInfo minimized = Info(6);
  minimized.style |= WS_MINIMIZE;
  stack.Add(minimized);
  // At picks the frontmost window containing the point. The minimized window 6 covers (10, 10) but
  // is passed over, so 2 is found. The right edge x = 100 is outside.
  EXPECT_EQ(stack.At(POINT{55, 55}), 4u);
  EXPECT_EQ(stack.At(POINT{10, 10}), 2u);
  EXPECT_EQ(stack.At(POINT{100, 10}), kNoWindow);
  // Class and title match regardless of case, and a missing class matches any class.
  EXPECT_EQ(stack.Find(u"vimo", u"VOLTORA"), 2u);
  EXPECT_EQ(stack.Find(std::nullopt, u"voltora"), 2u);
  EXPECT_EQ(stack.Find(u"VIMO", u"Other"), kNoWindow);
  // Window 4 is a tool window and 6 is minimized, so 2 is the only candidate. Leaving 2 out,
  // nothing remains.
  EXPECT_EQ(stack.NextToActivate(kNoWindow), 2u);
  EXPECT_EQ(stack.NextToActivate(2), kNoWindow);
}

// The foreground passes over windows that are never activated: a topmost
// bar in front of everything (as the shell's title bar is) is skipped, and
// so is a preferred successor that cannot be activated.
TEST(TopLevelStackTest, TheSuccessorIsNeverAWindowThatIsNeverActivated) {
  TopLevelStack stack;
  stack.Add(Info(2));                                    // the desktop, at the back
  stack.Add(Info(4));                                    // a program
  stack.Add(Info(6, WS_EX_TOPMOST | WS_EX_NOACTIVATE));  // a bar in front
  stack.Add(Info(8, WS_EX_NOACTIVATE));                  // a no-activate popup
  TopLevelInfo disabled = Info(10);
  disabled.style |= WS_DISABLED;
  stack.Add(disabled);
  ASSERT_EQ(stack.Order(), (std::vector<WindowId>{6, 10, 8, 4, 2}));
  struct Case {
    WindowId preferred;
    WindowId successor;
  } cases[] = {{kNoWindow, 4}, {4, 4}, {2, 2}, {6, 4}, {8, 4}, {10, 4}, {99, 4}};
  for (const Case& c : cases) EXPECT_EQ(stack.Successor(c.preferred), c.successor) << c.preferred;
  stack.Remove(4);
  EXPECT_EQ(stack.Successor(kNoWindow), 2u);
  stack.Remove(2);
  EXPECT_EQ(stack.Successor(kNoWindow), kNoWindow);
}

struct FrameCase {
  const char* name;
  DWORD style;
  DWORD exStyle;
  FrameInsets insets;
};

class FrameLayoutTest : public ::testing::TestWithParam<FrameCase> {};

// Traced for Everything: left = 1 border + 2 edge = 3, top = 25 caption + 2 = 27, right = 1 + 2 +
// 13 scroll bar = 16, bottom = 3. StaticEdge shows that WS_BORDER with a static edge totals 2 per
// side, not 3.
TEST_P(FrameLayoutTest, InsetsFollowTheStyles) {
  const FrameMetrics metrics;  // the 96-dpi sizes
  const FrameInsets insets = InsetsFor(GetParam().style, GetParam().exStyle, metrics);
  EXPECT_EQ(insets.left, GetParam().insets.left);
  EXPECT_EQ(insets.top, GetParam().insets.top);
  EXPECT_EQ(insets.right, GetParam().insets.right);
  EXPECT_EQ(insets.bottom, GetParam().insets.bottom);
}

// Each case is named after its name field in the test output.
INSTANTIATE_TEST_SUITE_P(
    Styles, FrameLayoutTest,
    ::testing::Values(FrameCase{"Plain", 0, 0, {0, 0, 0, 0}}, FrameCase{"Border", WS_BORDER, 0, {1, 1, 1, 1}},
                      FrameCase{"DialogFrame", WS_DLGFRAME, 0, {3, 3, 3, 3}},
                      FrameCase{"Caption", WS_CAPTION, 0, {1, 25, 1, 1}},
                      FrameCase{"ClientEdge", 0, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
                      FrameCase{"StaticEdge", WS_BORDER, WS_EX_STATICEDGE, {2, 2, 2, 2}},
                      FrameCase{"Scrolls", WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 13, 13}},
                      FrameCase{"Everything", WS_CAPTION | WS_VSCROLL, WS_EX_CLIENTEDGE, {3, 27, 16, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The Everything insets are 19 wide, more than 10, yet the client rectangle must not invert. In
// the hit tests, the 13-pixel scroll bar spans x 87 to 100, and x = 100 is already outside.
TEST(FrameLayoutTest, TinyWindowsNeverInvertTheirClientArea) {
  const FrameMetrics metrics;
  const RECT client = ClientAreaFor(WS_CAPTION | WS_VSCROLL, WS_EX_CLIENTEDGE, 10, 10, metrics);
  EXPECT_LE(client.left, client.right);
  EXPECT_LE(client.top, client.bottom);
  // With WS_SYSMENU, the caption's right end at (90, 10) is the close button. Without it, the same
  // point is plain caption.
  EXPECT_EQ(HitTestFrame(WS_CAPTION | WS_SYSMENU, 0, 100, 100, POINT{90, 10}, metrics), HTCLOSE);
  EXPECT_EQ(HitTestFrame(WS_CAPTION, 0, 100, 100, POINT{90, 10}, metrics), HTCAPTION);
  EXPECT_EQ(HitTestFrame(WS_CAPTION, 0, 100, 100, POINT{0, 50}, metrics), HTBORDER);
  EXPECT_EQ(HitTestFrame(WS_VSCROLL, 0, 100, 100, POINT{95, 50}, metrics), HTVSCROLL);
  EXPECT_EQ(HitTestFrame(0, 0, 100, 100, POINT{100, 50}, metrics), HTNOWHERE);
}

struct KeyCase {
  BYTE key;
  bool shift;
  bool capsLock;
  char16_t character;
};

class KeyboardLayoutTest : public ::testing::TestWithParam<KeyCase> {};

// Shift and caps lock cancel each other on letters, shifted '7' types '&', and shifted numpad 3
// still types '3'. Keys with no character give 0.
TEST_P(KeyboardLayoutTest, KeysTypeTheirCharacters) {
  EXPECT_EQ(CharacterForKey(GetParam().key, GetParam().shift, GetParam().capsLock), GetParam().character);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardLayoutTest,
                         ::testing::Values(KeyCase{'Q', false, false, u'q'}, KeyCase{'Q', true, false, u'Q'},
                                           KeyCase{'Q', false, true, u'Q'}, KeyCase{'Q', true, true, u'q'},
                                           KeyCase{'7', false, false, u'7'}, KeyCase{'7', true, false, u'&'},
                                           KeyCase{VK_NUMPAD3, true, false, u'3'},
                                           KeyCase{VK_OEM_PERIOD, false, false, u'.'},
                                           KeyCase{VK_OEM_2, true, false, u'?'},
                                           KeyCase{VK_RETURN, false, false, u'\r'},
                                           KeyCase{VK_BACK, false, false, u'\b'}, KeyCase{VK_LEFT, false, false, 0},
                                           KeyCase{VK_F1, true, false, 0}, KeyCase{VK_APP1, false, false, 0}));

}  // namespace
}  // namespace platform
