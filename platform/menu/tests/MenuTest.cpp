/*
 * Tests the menu functions and the modal pop-up menu end to end. The building tests call the menu
 * functions and check returned states and error codes. The tracking tests build an owner with
 * Owner, whose WM_ENTERIDLE handler runs one queued step each time the menu's loop goes idle. A
 * step taps or presses keys on the test screen, so TrackPopupMenu's own loop delivers that input
 * while it runs. Pop-up geometry is worked out from window frames, assuming a one-pixel border,
 * rows of equal height and 5-pixel separators.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "WindowTestKit.h"
#include "platform/Gdi.h"
#include "platform/Menus.h"

namespace platform::testing {
namespace {

class MenuTest : public WindowTest {
 protected:
  // Five entries at positions 0 to 4: One (11), a separator, Two (12), grayed Three (13) and Four
  // (14).
  HMENU ThreeItems() {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 11, u"&One");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 12, u"Two");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 13, u"Three");
    AppendMenu(menu, MF_STRING, 14, u"Four");
    return menu;
  }
  // An owner whose WM_ENTERIDLE runs the next step of the user's part (a
  // tap, a key) once the menu is up and waiting.
  HWND Owner(std::vector<std::function<void(HWND popup)>> steps, Handler more = {}) {
    auto remaining = std::make_shared<std::vector<std::function<void(HWND)>>>(std::move(steps));
    return CreateRecorded(
        0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr,
        [remaining, more](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
          if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !remaining->empty()) {
            auto step = remaining->front();
            remaining->erase(remaining->begin());
            step(reinterpret_cast<HWND>(lParam));
            return 0;
          }
          if (more) return more(window, message, wParam, lParam);
          return std::nullopt;
        });
  }
};

TEST_F(MenuTest, BuildsChangesAndQueriesItems) {
  HMENU menu = ThreeItems();
  EXPECT_EQ(GetMenuItemCount(menu), 5);
  EXPECT_EQ(GetMenuItemID(menu, 2), 12u);
  // CheckMenuItem returns the previous state, so the second call sees the MF_CHECKED set by the
  // first.
  EXPECT_EQ(CheckMenuItem(menu, 12, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(menu, 12, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(EnableMenuItem(menu, 13, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu, 13, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // An unknown command id gives (DWORD)-1.
  EXPECT_EQ(CheckMenuItem(menu, 99, MF_CHECKED), static_cast<DWORD>(-1));
  // Inserting by command 12 puts the new item before Two at position 2. Inserting by position 0
  // then makes the menu First, One, separator, Before two, Two, Three, Four: seven entries.
  EXPECT_TRUE(InsertMenu(menu, 12, MF_BYCOMMAND | MF_STRING, 20, u"Before two"));
  EXPECT_EQ(GetMenuItemID(menu, 2), 20u);
  EXPECT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, 21, u"First"));
  EXPECT_EQ(GetMenuItemID(menu, 0), 21u);

  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 31, u"Deep");
  // Appended as the eighth entry, so the pop-up sits at position 7, and GetMenuItemID returns -1
  // for a pop-up entry.
  EXPECT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More"));
  EXPECT_EQ(GetSubMenu(menu, 7), sub);
  EXPECT_EQ(GetMenuItemID(menu, 7), static_cast<UINT>(-1));
  // By command, pop-ups are searched too.
  EXPECT_EQ(CheckMenuItem(menu, 31, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  // Deleting command 31 through the parent empties the sub-menu.
  EXPECT_TRUE(DeleteMenu(menu, 31, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(sub), 0);
  // RemoveMenu keeps the pop-up, DeleteMenu destroys it.
  EXPECT_TRUE(RemoveMenu(menu, 7, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(sub), 0);
  EXPECT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More"));
  EXPECT_TRUE(DeleteMenu(menu, 7, MF_BYPOSITION));
  // A count of -1 shows that DeleteMenu destroyed the sub-menu handle.
  EXPECT_EQ(GetMenuItemCount(sub), -1);
  // Position 40 is past the end, which fails with ERROR_MENU_ITEM_NOT_FOUND.
  EXPECT_FALSE(DeleteMenu(menu, 40, MF_BYPOSITION));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));
  EXPECT_TRUE(DestroyMenu(menu));
}

TEST_F(MenuTest, RefusesBadHandlesAndLoops) {
  HMENU menu = CreatePopupMenu();
  // A menu cannot be its own pop-up, and a value that is no menu handle is refused.
  EXPECT_FALSE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), u"Itself"));
  EXPECT_FALSE(AppendMenu(menu, MF_POPUP, 0x999, u"Nothing"));
  ASSERT_TRUE(DestroyMenu(menu));
  // A destroyed handle fails every later call with ERROR_INVALID_MENU_HANDLE or -1.
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_FALSE(AppendMenu(menu, MF_STRING, 1, u"x"));
  EXPECT_EQ(GetSubMenu(menu, 0), nullptr);
  HWND owner = Owner({});
  // TrackPopupMenuEx refuses the destroyed menu because its item count is negative.
  EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr));
  // An owner that is no window fails before any menu opens.
  EXPECT_FALSE(TrackPopupMenu(ThreeItems(), TPM_RETURNCMD, 10, 10, 0, reinterpret_cast<HWND>(0x7777), nullptr));
}

TEST_F(MenuTest, LoadsTheModulesMenu) {
  // Resource 100 has two top-level entries. The first is a pop-up of three items with a separator
  // at position 1. Searches by command (202, 301) reach into its sub-menus.
  HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(100));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), 201u);
  EXPECT_NE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_NE(GetMenuState(menu, 202, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(menu, 301, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // An id with no menu resource gives nullptr.
  EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(555)), nullptr);
  DestroyMenu(menu);
}

TEST_F(MenuTest, TapChoosesAndTheCommandIsReturned) {
  HMENU menu = ThreeItems();
  UINT initPopups = 0;
  HWND owner = Owner({[&](HWND popup) {
                       RECT rect{};
                       GetWindowRect(popup, &rect);
                       // The pop-up's top left corner is where it was asked for.
                       EXPECT_EQ(rect.left, 30);
                       EXPECT_EQ(rect.top, 40);
                       // The last item ("Four") sits at the bottom: tap just above the border.
                       Screen().Tap(POINT{rect.left + 10, rect.bottom - 4});
                     }},
                     [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                       if (message == WM_INITMENUPOPUP) ++initPopups;
                       return std::nullopt;
                     });
  // The tap lands on Four, so its id comes back; WM_INITMENUPOPUP went to the owner once, for the
  // root.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 30, 40, 0, owner, nullptr), 14);
  EXPECT_EQ(initPopups, 1u);
  Pump();
  // With TPM_RETURNCMD nothing is posted; Pump delivers anything queued so that the empty log
  // proves it.
  EXPECT_TRUE(Log().Of(owner, {WM_COMMAND}).empty());
  DestroyMenu(menu);
}

TEST_F(MenuTest, TapOutsideCancelsAndGrayedItemsAreNotChosen) {
  HMENU menu = ThreeItems();
  HWND owner = Owner({[&](HWND popup) {
                        RECT rect{};
                        GetWindowRect(popup, &rect);
                        // Four rows and a 5-pixel separator inside a 1-pixel border;
                        // "Three", the row above the last, is grayed: the menu stays open.
                        const int rowHeight = (rect.bottom - rect.top - 2 - 5) / 4;
                        // With a frame bottom of 300 and 20-pixel rows, Four spans 279 to 299 and
                        // Three spans 259 to 279, and y = 300 - 1 - 20 - 10 = 269 hits Three's
                        // middle. Choose refuses it, so the menu stays open for the next step.
                        Screen().Tap(POINT{rect.left + 10, rect.bottom - 1 - rowHeight - rowHeight / 2});
                      },
                      [&](HWND) {
                        // Right- and bottom-aligned at (200, 300), the menu ends left of x 200 and
                        // above y 300. This point lies outside every level, so the tap cancels and
                        // TrackPopupMenu returns 0.
                        Screen().Tap(POINT{230, 310});
                      }});
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 200, 300, 0, owner, nullptr), 0);
  DestroyMenu(menu);
}

TEST_F(MenuTest, KeysMoveChooseAndCancel) {
  HMENU menu = ThreeItems();
  // Down goes to "One", skips the separator to "Two"; Enter chooses.
  HWND owner = Owner({[&](HWND) {
    // The first Down moves from no highlight to One. The second skips the separator to Two, and
    // Enter chooses it.
    Screen().PressKey(VK_DOWN);
    Screen().PressKey(VK_DOWN);
    Screen().PressKey(VK_RETURN);
  }});
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 40, 0, owner, nullptr), 12);
  HWND second = Owner({[&](HWND) {
    Screen().PressKey(VK_UP);  // wraps to the last item
    // Escape at the only level cancels, so 0 is returned.
    Screen().PressKey(VK_ESCAPE);
  }});
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 40, 0, second, nullptr), 0);
  // Without TPM_RETURNCMD the choice arrives as WM_COMMAND.
  HWND third = Owner({[&](HWND) {
    Screen().PressKey(VK_UP);
    Screen().PressKey(VK_RETURN);
  }});
  // Up from no highlight wraps to Four. Without TPM_RETURNCMD the call returns TRUE and posts
  // WM_COMMAND.
  EXPECT_EQ(TrackPopupMenu(menu, 0, 10, 40, 0, third, nullptr), TRUE);
  Pump();
  bool commanded = false;
  for (const Received& received : Log().All()) {
    // The last WM_COMMAND logged for the third owner must carry 14 in its low word.
    if (received.window == third && received.message == WM_COMMAND) commanded = LOWORD(received.wParam) == 14;
  }
  EXPECT_TRUE(commanded);
  DestroyMenu(menu);
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawn) {
  HMENU menu = CreatePopupMenu();
  // The values are opaque item data that the owner receives back in MEASUREITEMSTRUCT.itemData.
  AppendMenu(menu, MF_OWNERDRAW, 51, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(0xAB)));
  AppendMenu(menu, MF_OWNERDRAW, 52, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(0xCD)));
  std::vector<ULONG_PTR> measured;
  std::vector<std::pair<UINT, UINT>> drawn;  // item, state
  COLORREF shown = 0;
  HWND owner = Owner({[&](HWND popup) {
                        RECT rect{};
                        GetWindowRect(popup, &rect);
                        // Two rows at the owner's measured 30 pixels plus the one-pixel border on
                        // each side.
                        EXPECT_EQ(rect.bottom - rect.top, 2 * 30 + 2);
                        // The point 5 pixels inside the frame lies in item 51's row, which the
                        // owner filled red.
                        shown = Screen().Pixel(POINT{rect.left + 5, rect.top + 5});
                        // Down highlights item 51, which repaints it as selected. The next idle
                        // step's Enter then chooses it.
                        Screen().PressKey(VK_DOWN);
                      },
                      [&](HWND) { Screen().PressKey(VK_RETURN); }},
                     [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                       if (message == WM_MEASUREITEM) {
                         auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
                         EXPECT_EQ(measure->CtlType, static_cast<UINT>(ODT_MENU));
                         measured.push_back(measure->itemData);
                         measure->itemWidth = 100;
                         measure->itemHeight = 30;
                         return TRUE;
                       }
                       if (message == WM_DRAWITEM) {
                         auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
                         EXPECT_EQ(draw->CtlType, static_cast<UINT>(ODT_MENU));
                         drawn.emplace_back(draw->itemID, draw->itemState & ODS_SELECTED);
                         HBRUSH brush = CreateSolidBrush(draw->itemID == 51 ? RGB(200, 0, 0) : RGB(0, 0, 200));
                         FillRect(draw->hDC, &draw->rcItem, brush);
                         DeleteObject(brush);
                         return TRUE;
                       }
                       return std::nullopt;
                     });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 40, 0, owner, nullptr), 51);
  EXPECT_EQ(measured, (std::vector<ULONG_PTR>{0xAB, 0xCD}));
  EXPECT_EQ(shown, RGB(200, 0, 0));
  ASSERT_GE(drawn.size(), 4u);
  // The first draw is item 51 unselected. A selected draw of 51 is looked for only after the first
  // two draws.
  EXPECT_EQ(drawn[0], std::make_pair(51u, 0u));
  // After Down the first item is drawn again as selected.
  EXPECT_NE(std::find(drawn.begin() + 2, drawn.end(), std::make_pair(51u, static_cast<UINT>(ODS_SELECTED))),
            drawn.end());
  DestroyMenu(menu);
}

TEST_F(MenuTest, EndMenuCancelsFromTheOwner) {
  HMENU menu = ThreeItems();
  // EndMenu called from inside the running loop succeeds, and the menu returns 0 as cancelled.
  HWND owner = Owner({[&](HWND) { EXPECT_TRUE(EndMenu()); }});
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 40, 0, owner, nullptr), 0);
  // With no menu on this thread left, EndMenu fails.
  EXPECT_FALSE(EndMenu());
  DestroyMenu(menu);
}

// A menu with cascading sub-menus:
//   One (11) | More > [Deep A (31) | --- | Deep B (32) | Even more > [Deepest (41)]] | Four (14)
struct Cascade {
  HMENU root = CreatePopupMenu();
  HMENU more = CreatePopupMenu();
  HMENU evenMore = CreatePopupMenu();
  // Rows of more: Deep A 0, separator 1, Deep B 2, Even more 3. Rows of root: One 0, More 1, Four
  // 2.
  Cascade() {
    AppendMenu(evenMore, MF_STRING, 41, u"Deepest");
    AppendMenu(more, MF_STRING, 31, u"Deep A");
    AppendMenu(more, MF_SEPARATOR, 0, nullptr);
    AppendMenu(more, MF_STRING, 32, u"Deep B");
    AppendMenu(more, MF_POPUP, reinterpret_cast<UINT_PTR>(evenMore), u"Even more");
    AppendMenu(root, MF_STRING, 11, u"One");
    AppendMenu(root, MF_POPUP, reinterpret_cast<UINT_PTR>(more), u"More");
    AppendMenu(root, MF_STRING, 14, u"Four");
  }
  ~Cascade() { DestroyMenu(root); }
};

RECT FrameOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// The screen point in the middle of row `row` of a pop-up whose rows are
// all `rowHeight` high but for 5-pixel separators at the given rows.
POINT RowPoint(HWND popup, int row, int rowHeight, std::vector<int> separators = {}) {
  const RECT frame = FrameOf(popup);
  // Starts inside the top border. For example, with a frame top of 40, 20-pixel rows and row 2
  // with separators {1}: y = 41 + 20 + 5 = 66, and the point is at 76.
  int y = frame.top + 1;
  for (int n = 0; n < row; ++n) {
    y += std::find(separators.begin(), separators.end(), n) != separators.end() ? 5 : rowHeight;
  }
  return POINT{frame.left + 10, y + rowHeight / 2};
}

int RowHeight(HWND popup, int rows, int separators = 0) {
  const RECT frame = FrameOf(popup);
  // For example, a 67-pixel frame with 3 rows and 1 separator gives (67 - 2 - 5) / 3 = 20.
  return (frame.bottom - frame.top - 2 - 5 * separators) / rows;
}

TEST_F(MenuTest, APenOpensASubMenuBesideItsItemAndChoosesInIt) {
  Cascade menus;
  std::vector<std::pair<HMENU, WORD>> initialised;
  HWND root = nullptr;
  HWND sub = nullptr;
  RECT rootFrame{};
  RECT subFrame{};
  int rowHeight = 0;
  HWND owner = Owner({[&](HWND popup) {
                        root = popup;
                        rowHeight = RowHeight(popup, 3);
                        // Pressing on More opens its sub-menu. The release lands on a pop-up row,
                        // which Choose refuses, so the menu stays open.
                        Screen().Tap(RowPoint(popup, 1, rowHeight));
                      },
                      [&](HWND popup) {
                        sub = popup;
                        rootFrame = FrameOf(root);
                        subFrame = FrameOf(sub);
                        EXPECT_TRUE(IsWindowVisible(root));
                        // Deep B, below the separator.
                        Screen().Tap(RowPoint(popup, 2, RowHeight(popup, 3, 1), {1}));
                      }},
                     [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                       if (message == WM_INITMENUPOPUP)
                         initialised.emplace_back(reinterpret_cast<HMENU>(wParam), LOWORD(lParam));
                       return std::nullopt;
                     });
  // The tap on Deep B chooses 32, ending the menu with both levels still open.
  EXPECT_EQ(TrackPopupMenu(menus.root, TPM_RETURNCMD, 20, 40, 0, owner, nullptr), 32);
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(sub, root);
  // Both were open at once; the sub-menu shares the first one's right
  // border and its first row lines up with its item. Both are gone now.
  EXPECT_FALSE(IsWindow(root));
  EXPECT_FALSE(IsWindow(sub));
  EXPECT_EQ(subFrame.left, rootFrame.right - 1);
  // Row 1's top in client coordinates is one row height, so OpenSubmenu places the sub-menu that
  // far below the root's top.
  EXPECT_EQ(subFrame.top, rootFrame.top + rowHeight);
  // Each pair is the menu and the parent row sent in WM_INITMENUPOPUP: root with 0, then more with
  // its row 1.
  EXPECT_EQ(initialised, (std::vector<std::pair<HMENU, WORD>>{{menus.root, 0}, {menus.more, 1}}));
}

TEST_F(MenuTest, PenWalksThreeLevelsAndATapOnAnEarlierLevelClosesTheDeeperOnes) {
  Cascade menus;
  std::vector<HWND> deepest;
  HWND owner = Owner({[&](HWND popup) {
                        deepest.push_back(popup);
                        Screen().Tap(RowPoint(popup, 1, RowHeight(popup, 3)));
                      },
                      [&](HWND popup) {
                        deepest.push_back(popup);
                        Screen().Tap(RowPoint(popup, 3, RowHeight(popup, 3, 1), {1}));  // Even more
                      },
                      [&](HWND popup) {
                        deepest.push_back(popup);
                        // Back on the first level's sub-menu row: the third level goes,
                        // the second stays.
                        Screen().Tap(RowPoint(deepest[0], 1, RowHeight(deepest[0], 3)));
                      },
                      [&](HWND popup) {
                        deepest.push_back(popup);
                        Screen().Tap(RowPoint(popup, 3, RowHeight(popup, 3, 1), {1}));
                      },
                      [&](HWND popup) {
                        deepest.push_back(popup);
                        Screen().Tap(RowPoint(popup, 0, RowHeight(popup, 1)));  // Deepest
                      }});
  EXPECT_EQ(TrackPopupMenu(menus.root, TPM_RETURNCMD, 20, 40, 0, owner, nullptr), 41);
  // Steps: root, then More opens level two, then Even more opens level three. Tapping More again
  // keeps level two, which is therefore deepest[3] == deepest[1], and closes level three. Even
  // more then opens a new third window, deepest[4], and Deepest (41) is chosen.
  ASSERT_EQ(deepest.size(), 5u);
  EXPECT_NE(deepest[1], deepest[0]);
  EXPECT_NE(deepest[2], deepest[1]);
  EXPECT_EQ(deepest[3], deepest[1]);
  EXPECT_NE(deepest[4], deepest[2]);
}

// name becomes the test's name suffix. keys are pressed in order in the first idle step, and
// chosen is the expected return.
struct CascadeKeys {
  const char* name;
  std::vector<WPARAM> keys;
  UINT chosen;
};

class MenuKeys : public MenuTest, public ::testing::WithParamInterface<CascadeKeys> {};

TEST_P(MenuKeys, RightAndEnterOpenLeftAndEscapeClose) {
  Cascade menus;
  HWND owner = Owner({[&](HWND) {
    for (WPARAM key : GetParam().keys) Screen().PressKey(static_cast<BYTE>(key));
  }});
  EXPECT_EQ(TrackPopupMenu(menus.root, TPM_RETURNCMD, 20, 40, 0, owner, nullptr), GetParam().chosen);
}

// Traces: RightOpens moves to One, then More, opens it with Deep A highlighted and skips the
// separator to Deep B (32). EnterOpens opens with Enter and chooses Deep A (31). ThreeLevels wraps
// Up from Deep A to Even more, opens it and chooses Deepest (41). LeftCloses returns to More,
// still highlighted, and moves Down to Four (14). EscapeCloses moves Up to One (11). On One, Right
// does nothing before Enter (11). The second Left cancels at the first level (0).
INSTANTIATE_TEST_SUITE_P(
    Cascade, MenuKeys,
    ::testing::Values(
        // Right opens with the first item highlighted; Down skips the separator.
        CascadeKeys{"RightOpens", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 32},
        CascadeKeys{"EnterOpens", {VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN}, 31},
        CascadeKeys{"ThreeLevels", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP, VK_RIGHT, VK_RETURN}, 41},
        // Left and Escape close one level and keep the item highlighted.
        CascadeKeys{"LeftCloses", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, 14},
        CascadeKeys{"EscapeCloses", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_UP, VK_RETURN}, 11},
        CascadeKeys{"RightOnAPlainItemDoesNothing", {VK_DOWN, VK_RIGHT, VK_RETURN}, 11},
        CascadeKeys{"LeftOnTheFirstLevelCancels", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_LEFT, VK_RETURN}, 0}),
    [](const ::testing::TestParamInfo<CascadeKeys>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ASubMenuThatWouldLeaveTheScreenOpensOnTheLeft) {
  Cascade menus;
  HWND root = nullptr;
  RECT rootFrame{};
  RECT subFrame{};
  HWND owner = Owner({[&](HWND popup) {
                        root = popup;
                        Screen().PressKey(VK_DOWN);
                        Screen().PressKey(VK_DOWN);
                        Screen().PressKey(VK_RIGHT);
                      },
                      [&](HWND popup) {
                        rootFrame = FrameOf(root);
                        subFrame = FrameOf(popup);
                        Screen().PressKey(VK_ESCAPE);
                        Screen().PressKey(VK_ESCAPE);
                      }});
  // Asked for at the right end of the screen, the menu is kept on it and
  // its sub-menu goes to its left, sharing the border.
  EXPECT_EQ(TrackPopupMenu(menus.root, TPM_RETURNCMD, 235, 40, 0, owner, nullptr), 0);
  // Asked for at x 235, the root is clamped so its right edge is at 240. Its sub-menu would
  // overflow, so it opens to the left with the borders overlapping. The two Escapes close the
  // sub-menu and then cancel.
  EXPECT_EQ(rootFrame.right, 240);
  EXPECT_EQ(subFrame.right, rootFrame.left + 1);
  EXPECT_GE(subFrame.left, 0);
}

TEST_F(MenuTest, OwnerDrawnAndDisabledItemsInASubMenu) {
  HMENU root = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  HMENU off = CreatePopupMenu();
  AppendMenu(off, MF_STRING, 61, u"Never");
  AppendMenu(sub, MF_OWNERDRAW, 51, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(0xAB)));
  AppendMenu(root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Drawn");
  AppendMenu(root, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(off), u"Off");
  std::vector<HWND> drawnFor;
  COLORREF shown = 0;
  HWND owner = Owner({[&](HWND popup) {
                        // The grayed sub-menu row opens nothing.
                        Screen().Tap(RowPoint(popup, 1, RowHeight(popup, 2)));
                      },
                      [&](HWND popup) { Screen().Tap(RowPoint(popup, 0, RowHeight(popup, 2))); },
                      [&](HWND popup) {
                        const RECT frame = FrameOf(popup);
                        // The owner filled the single owner-drawn row green. Tapping it chooses
                        // 51.
                        shown = Screen().Pixel(POINT{frame.left + 5, frame.top + 5});
                        Screen().Tap(POINT{frame.left + 5, frame.top + 5});
                      }},
                     [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                       if (message == WM_MEASUREITEM) {
                         auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
                         measure->itemWidth = 80;
                         measure->itemHeight = 24;
                         return TRUE;
                       }
                       if (message == WM_DRAWITEM) {
                         auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
                         drawnFor.push_back(draw->hwndItem);
                         HBRUSH brush = CreateSolidBrush(RGB(0, 150, 0));
                         FillRect(draw->hDC, &draw->rcItem, brush);
                         DeleteObject(brush);
                         return TRUE;
                       }
                       return std::nullopt;
                     });
  EXPECT_EQ(TrackPopupMenu(root, TPM_RETURNCMD, 20, 40, 0, owner, nullptr), 51);
  EXPECT_EQ(shown, RGB(0, 150, 0));
  ASSERT_FALSE(drawnFor.empty());
  // For menu items, hwndItem carries the menu handle, which here is the sub-menu's.
  EXPECT_EQ(drawnFor.front(), reinterpret_cast<HWND>(sub));
  DestroyMenu(root);
}

TEST_F(MenuTest, AMenuReachedAgainThroughItsSubMenuIsNotOpenedTwice) {
  Cascade menus;
  // More holds the first menu again: a cycle.
  ASSERT_TRUE(AppendMenu(menus.more, MF_POPUP, reinterpret_cast<UINT_PTR>(menus.root), u"Loop"));
  std::vector<HWND> deepest;
  HWND owner = Owner({[&](HWND popup) {
                        deepest.push_back(popup);
                        Screen().PressKey(VK_DOWN);
                        Screen().PressKey(VK_DOWN);
                        Screen().PressKey(VK_RIGHT);
                        // Loop is more's row 4. Up from the highlighted Deep A wraps to it, and
                        // Right opens nothing because root is already an open level.
                        Screen().PressKey(VK_UP);  // Loop, the last row
                        Screen().PressKey(VK_RIGHT);
                      },
                      [&](HWND popup) {
                        deepest.push_back(popup);
                        Screen().PressKey(VK_ESCAPE);
                        Screen().PressKey(VK_ESCAPE);
                      }});
  EXPECT_EQ(TrackPopupMenu(menus.root, TPM_RETURNCMD, 20, 40, 0, owner, nullptr), 0);
  ASSERT_EQ(deepest.size(), 2u);
  // The second idle sees more's window as deepest. The two Escapes close it and then cancel.
  EXPECT_NE(deepest[0], deepest[1]);
  // Takes the cycle out again before Cascade's destructor destroys root.
  RemoveMenu(menus.more, 4, MF_BYPOSITION);
}

}  // namespace
}  // namespace platform::testing
