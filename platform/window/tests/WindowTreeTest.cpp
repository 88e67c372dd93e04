// The window tree: relations, z-order, geometry, text, window data,
// classes and subclassing.
#include "WindowTestKit.h"
#include "window/WindowId.h"

namespace platform::testing {
namespace {

using TreeTest = WindowTest;

// Walks GW_HWNDNEXT from first until null, so the result starts with first and follows the z-order
// forward from it.
std::vector<HWND> Siblings(HWND first) {
  std::vector<HWND> order;
  for (HWND window = first; window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) order.push_back(window);
  return order;
}

// EnumChildWindows reaches every descendant, not only direct children. The captureless lambda
// converts to a plain callback, and the vector travels through the LPARAM.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(
      parent,
      [](HWND window, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

// Children in creation order: the first one created heads the GW_CHILD chain.
TEST_F(TreeTest, ChildrenAreOrderedByCreation) {
  HWND parent = CreateRecorded(0, WS_VISIBLE, 0, 0, 200, 200);
  HWND a = CreateRecorded(0, WS_CHILD, 0, 0, 10, 10, parent);
  HWND b = CreateRecorded(0, WS_CHILD, 0, 0, 10, 10, parent);
  HWND c = CreateRecorded(0, WS_CHILD, 0, 0, 10, 10, parent);
  HWND inner = CreateRecorded(0, WS_CHILD, 0, 0, 5, 5, b);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
  EXPECT_EQ(Siblings(a), (std::vector<HWND>{a, b, c}));
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
  // Descendants come depth-first: inner follows its parent b and comes before c.
  EXPECT_EQ(Children(parent), (std::vector<HWND>{a, b, inner, c}));
  EXPECT_EQ(GetParent(inner), b);
  EXPECT_TRUE(IsChild(parent, inner));
  EXPECT_FALSE(IsChild(inner, parent));
}

// A WS_POPUP window reports its owner as its parent. A window of style 0 given a parent becomes
// owned instead, so GetParent is null and only GW_OWNER finds the owner.
TEST_F(TreeTest, ParentOfTopLevelWindowsDependsOnThePopupStyle) {
  HWND owner = CreateRecorded(0, 0, 0, 0, 100, 100);
  HWND popup = CreateRecorded(0, WS_POPUP, 0, 0, 10, 10, owner);
  HWND overlapped = CreateRecorded(0, 0, 0, 0, 10, 10, owner);
  EXPECT_EQ(GetParent(popup), owner);
  EXPECT_EQ(GetParent(overlapped), nullptr);
  EXPECT_EQ(GetWindow(overlapped, GW_OWNER), owner);
  EXPECT_FALSE(IsChild(owner, popup));
}

TEST_F(TreeTest, SetWindowPosRestacksSiblings) {
  HWND parent = CreateRecorded(0, WS_VISIBLE, 0, 0, 200, 200);
  HWND a = CreateRecorded(0, WS_CHILD, 0, 0, 10, 10, parent);
  HWND b = CreateRecorded(0, WS_CHILD, 0, 0, 10, 10, parent);
  HWND c = CreateRecorded(0, WS_CHILD, 0, 0, 10, 10, parent);
  // With no move, no size and no activation, only the stacking of the three siblings changes.
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  ASSERT_TRUE(SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, keep));
  EXPECT_EQ(Siblings(GetWindow(parent, GW_CHILD)), (std::vector<HWND>{c, a, b}));
  ASSERT_TRUE(SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, keep));
  EXPECT_EQ(Siblings(GetWindow(parent, GW_CHILD)), (std::vector<HWND>{a, b, c}));
  // Passing a sibling as the insert-after window places a directly behind b. From {a, b, c} this
  // gives {b, a, c}.
  ASSERT_TRUE(SetWindowPos(a, b, 0, 0, 0, 0, keep));
  EXPECT_EQ(Siblings(GetWindow(parent, GW_CHILD)), (std::vector<HWND>{b, a, c}));
}

TEST_F(TreeTest, TopmostWindowsStayInFrontOfActivatedOnes) {
  HWND pinned = CreateRecorded(WS_EX_TOPMOST, WS_VISIBLE, 0, 0, 50, 50);
  HWND first = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  HWND second = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  // Each new visible window comes to the front of the non-topmost windows, but pinned keeps its
  // place ahead of them all.
  EXPECT_EQ(Screen().TopLevelOrder(), (std::vector<WindowId>{ToId(pinned), ToId(second), ToId(first)}));
  ASSERT_TRUE(SetForegroundWindow(first));
  // Activating first raises it only to just behind the topmost pinned window.
  EXPECT_EQ(GetWindow(second, GW_HWNDFIRST), pinned);
  EXPECT_EQ(GetWindow(pinned, GW_HWNDNEXT), first);
  ASSERT_TRUE(SetWindowPos(pinned, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_EQ(GetWindowLong(pinned, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // Once second is made topmost and pinned is not, activating pinned brings it up only to just
  // behind second.
  ASSERT_TRUE(SetWindowPos(second, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_EQ(GetWindow(first, GW_HWNDFIRST), second);
  ASSERT_TRUE(SetForegroundWindow(pinned));
  EXPECT_EQ(GetWindow(first, GW_HWNDFIRST), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), pinned);
}

// Only top-level windows are listed, hidden ones included and front to back; the child of front is
// not.
TEST_F(TreeTest, EnumWindowsListsTopLevelWindowsFrontToBack) {
  HWND back = CreateRecorded(0, WS_VISIBLE, 0, 0, 10, 10);
  HWND hidden = CreateRecorded(0, 0, 0, 0, 10, 10);
  HWND front = CreateRecorded(0, WS_VISIBLE, 0, 0, 10, 10);
  CreateRecorded(0, WS_CHILD, 0, 0, 5, 5, front);
  std::vector<HWND> listed;
  EnumWindows(
      [](HWND window, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&listed));
  EXPECT_EQ(listed, (std::vector<HWND>{front, hidden, back}));
  // The desktop's first child is the frontmost top-level window.
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), front);
}

// The callback destroys b during the first visit, and the enumeration never reports it, so only a
// is seen.
TEST_F(TreeTest, EnumerationSkipsWindowsDestroyedByTheCallback) {
  HWND parent = CreateRecorded(0, 0, 0, 0, 100, 100);
  HWND a = CreateRecorded(0, WS_CHILD, 0, 0, 10, 10, parent);
  HWND b = CreateRecorded(0, WS_CHILD, 0, 0, 10, 10, parent);
  struct Visit {
    HWND victim;
    std::vector<HWND> seen;
  } visit{b, {}};
  EnumChildWindows(
      parent,
      [](HWND window, LPARAM data) {
        auto* state = reinterpret_cast<Visit*>(data);
        state->seen.push_back(window);
        DestroyWindow(state->victim);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&visit));
  EXPECT_EQ(visit.seen, (std::vector<HWND>{a}));
}

TEST_F(TreeTest, FrameAndClientGeometry) {
  HWND window = CreateRecorded(WS_EX_CLIENTEDGE, WS_CAPTION | WS_VSCROLL, 10, 30, 200, 150);
  RECT rect;
  ASSERT_TRUE(GetWindowRect(window, &rect));
  // The window rectangle is the creation rectangle: 10 + 200 = 210 and 30 + 150 = 180.
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 30);
  EXPECT_EQ(rect.right, 210);
  EXPECT_EQ(rect.bottom, 180);
  // A 1-pixel border and a 2-pixel edge all round, a 24-pixel caption and
  // a 13-pixel scroll bar at 96 dpi.
  ASSERT_TRUE(GetClientRect(window, &rect));
  // Client width 200 - 3 - 3 - 13 = 181 and height 150 - 3 - 3 - 24 = 120.
  EXPECT_EQ(rect.right, 200 - 3 - 3 - 13);
  EXPECT_EQ(rect.bottom, 150 - 3 - 3 - 24);
  POINT point{0, 0};
  ASSERT_TRUE(ClientToScreen(window, &point));
  // The client origin on screen is (10 + 3, 30 + 3 + 24) = (13, 57), so the client spans x 13 to
  // 194 and y 57 to 177.
  EXPECT_EQ(point.x, 13);
  EXPECT_EQ(point.y, 57);
  ASSERT_TRUE(ScreenToClient(window, &point));
  EXPECT_EQ(point.x, 0);
  EXPECT_EQ(point.y, 0);
  // DefWindowProc answers WM_NCHITTEST from the same layout.
  EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(50, 80)), HTCLIENT);
  // y 40 lies between the frame (33) and the client (57), which is the caption. x 200 in the next
  // check lies between the client's right (194) and the frame (207), which is the scroll bar.
  EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(50, 40)), HTCAPTION);
  EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(200, 80)), HTVSCROLL);
  EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(10, 80)), HTBORDER);
  // x 10 is inside the left frame of 3 pixels. The point (5, 5) is outside the window rectangle
  // altogether.
  EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTNOWHERE);
  RECT adjusted{0, 0, 100, 100};
  ASSERT_TRUE(AdjustWindowRectEx(&adjusted, WS_CAPTION, FALSE, WS_EX_CLIENTEDGE));
  // For a 100 by 100 client the frame adds 3 on each side and 3 + 24 on top, giving -3, -27 and
  // 103.
  EXPECT_EQ(adjusted.left, -3);
  EXPECT_EQ(adjusted.top, -27);
  EXPECT_EQ(adjusted.right, 103);
}

TEST_F(TreeTest, MapWindowPointsBetweenNestedChildren) {
  HWND top = CreateRecorded(0, WS_VISIBLE, 20, 40, 200, 200);
  HWND outer = CreateRecorded(0, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 100, top);
  HWND inner = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 5, 7, 50, 50, outer);
  POINT points[2] = {{0, 0}, {3, 4}};
  const int offset = MapWindowPoints(inner, top, points, 2);
  // outer's client starts 1 pixel in from its border at (11, 11) in top, and inner sits at (5, 7)
  // inside that, giving (16, 18). The point (3, 4) therefore maps to (19, 22).
  EXPECT_EQ(points[0].x, 16);
  EXPECT_EQ(points[0].y, 18);
  EXPECT_EQ(points[1].x, 19);
  EXPECT_EQ(points[1].y, 22);
  // The return value packs the x offset into the low word and the y offset into the high word,
  // read back as signed shorts.
  EXPECT_EQ(static_cast<SHORT>(LOWORD(offset)), 16);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(offset)), 18);
  POINT screen{0, 0};
  MapWindowPoints(inner, nullptr, &screen, 1);
  // top has no frame and sits at (20, 40), so the screen position is (20 + 16, 40 + 18).
  EXPECT_EQ(screen.x, 36);
  EXPECT_EQ(screen.y, 58);
}

TEST_F(TreeTest, WindowFromPointFindsTheDeepestShownEnabledWindow) {
  HWND top = CreateRecorded(0, WS_VISIBLE, 0, 0, 200, 200);
  HWND panel = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top);
  HWND button = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, panel);
  HWND hidden = CreateRecorded(0, WS_CHILD, 50, 50, 30, 30, panel);
  HWND disabled = CreateRecorded(0, WS_CHILD | WS_VISIBLE | WS_DISABLED, 50, 10, 30, 30, panel);
  // button covers screen x and y 20 to 50 inside panel.
  EXPECT_EQ(WindowFromPoint(POINT{25, 25}), button);
  // The point lies on hidden (screen 60 to 90), which is skipped, so panel gets it. The point on
  // disabled in the next check is skipped the same way.
  EXPECT_EQ(WindowFromPoint(POINT{65, 65}), panel);
  EXPECT_EQ(WindowFromPoint(POINT{65, 25}), panel);
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), top);
  // The point is on the 240 by 320 screen but outside every window.
  EXPECT_EQ(WindowFromPoint(POINT{230, 300}), nullptr);
  // ChildWindowFromPoint takes the parent's client coordinates and returns the disabled child. The
  // next check shows that it still passes over the hidden one.
  EXPECT_EQ(ChildWindowFromPoint(panel, POINT{65, 15}), disabled);
  EXPECT_EQ(ChildWindowFromPoint(panel, POINT{55, 55}), panel);
  EXPECT_EQ(ChildWindowFromPoint(panel, POINT{500, 5}), nullptr);
  // Only direct children are considered, so the point on button inside panel yields panel.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 15}), panel);
  (void)hidden;
}

TEST_F(TreeTest, TextFindAndClassName) {
  HWND window = CreateRecorded(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, {}, u"Voltora");
  ASSERT_TRUE(SetWindowText(window, u"Vimo Hub"));
  WCHAR text[5];
  // A 5-character buffer holds 4 characters and the terminator; the return value counts only the
  // copied characters.
  EXPECT_EQ(GetWindowText(window, text, 5), 4);
  EXPECT_EQ(std::u16string(text), u"Vimo");
  EXPECT_EQ(GetWindowTextLength(window), 8);
  // Class and title both match without regard to case. A null class matches any class, and the
  // replaced title "Voltora" no longer finds the window.
  EXPECT_EQ(FindWindow(u"voltorarecording", u"VIMO HUB"), window);
  EXPECT_EQ(FindWindow(nullptr, u"Vimo Hub"), window);
  EXPECT_EQ(FindWindow(RecordingClass(), u"Voltora"), nullptr);
  WCHAR name[64];
  EXPECT_EQ(GetClassName(window, name, 64), 16);
  EXPECT_EQ(std::u16string(name), u"VoltoraRecording");
}

TEST_F(TreeTest, WindowLongsAndExtraBytes) {
  HWND parent = CreateRecorded(0, 0, 0, 0, 100, 100);
  HWND child = CreateRecorded(0, WS_CHILD | WS_TABSTOP, 0, 0, 10, 10, parent, {}, u"",
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(1001)));
  EXPECT_EQ(GetWindowLong(child, GWL_ID), 1001);
  EXPECT_NE(GetWindowLong(child, GWL_STYLE) & WS_TABSTOP, 0);
  EXPECT_EQ(GetWindowLong(child, GWL_HWNDPARENT), static_cast<LONG>(ToId(parent)));
  // SetWindowLong returns the previous value, which is 0 for a new window.
  EXPECT_EQ(SetWindowLong(child, GWL_USERDATA, 42), 0);
  EXPECT_EQ(GetWindowLong(child, GWL_USERDATA), 42);
  // The class has 12 extra bytes: three slots, as a dialog's DWL_ slots.
  for (int slot : {DWL_MSGRESULT, DWL_DLGPROC, DWL_USER}) {
    EXPECT_EQ(SetWindowLong(child, slot, slot + 100), 0);
    EXPECT_EQ(GetWindowLong(child, slot), slot + 100);
  }
  SetLastError(0);
  // Index 12 starts past the 12 extra bytes. Index 9 in the next check starts inside them, but its
  // 4 bytes would run to 13, so both are refused.
  EXPECT_EQ(GetWindowLong(child, 12), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(SetWindowLong(child, 9, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
}

// A chained procedure with static state: it answers WM_USER + 7 itself and hands every other
// message to the procedure it replaced.
struct Subclass {
  static inline WNDPROC previous = nullptr;
  static inline std::vector<UINT> seen;
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back(message);
    if (message == WM_USER + 7) return 77;
    return CallWindowProc(previous, window, message, wParam, lParam);
  }
};

TEST_F(TreeTest, SubclassingThroughTheProcedureSlot) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, [](HWND, UINT message, WPARAM, LPARAM) {
    // The handler answers WM_USER + 8 with 88 and leaves everything else to DefWindowProc.
    return message == WM_USER + 8 ? std::optional<LRESULT>(88) : std::nullopt;
  });
  const LONG original = GetWindowLong(window, GWL_WNDPROC);
  ASSERT_NE(original, 0);
  Subclass::seen.clear();
  // SetWindowLong returns the replaced procedure as a LONG, which is widened back to a WNDPROC so
  // it can be chained.
  Subclass::previous =
      reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(SetWindowLong(window, GWL_WNDPROC, Subclass::Proc)));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(Subclass::previous), static_cast<LONG_PTR>(original));
  EXPECT_EQ(SendMessage(window, WM_USER + 7, 0, 0), 77);
  EXPECT_EQ(SendMessage(window, WM_USER + 8, 0, 0), 88);
  EXPECT_EQ(Subclass::seen, (std::vector<UINT>{WM_USER + 7, WM_USER + 8}));
  // WM_USER + 7 never reaches RecordingProc, so only WM_USER + 8 is logged.
  EXPECT_EQ(Log().Of(window, {WM_USER + 7, WM_USER + 8}), (std::vector<UINT>{WM_USER + 8}));
  // Putting the original back through the 32-bit value restores it.
  SetWindowLong(window, GWL_WNDPROC, original);
  // With the original restored, WM_USER + 7 goes to RecordingProc. The handler declines it,
  // DefWindowProc answers 0, and Subclass sees nothing more.
  EXPECT_EQ(SendMessage(window, WM_USER + 7, 0, 0), 0);
  EXPECT_EQ(Subclass::seen.size(), 2u);
  // Values that are neither a known token nor a procedure are refused.
  EXPECT_EQ(SetWindowLong(window, GWL_WNDPROC, static_cast<LONG>(0x1234)), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The refused value leaves the procedure slot as it was.
  EXPECT_EQ(GetWindowLong(window, GWL_WNDPROC), original);
}

TEST_F(TreeTest, ClassRegistrationRules) {
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = DefWindowProc;
  windowClass.lpszClassName = u"VoltoraPlain";
  // An arbitrary brush value, checked only for coming back unchanged from GetClassInfo.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(0x1234));
  const ATOM atom = RegisterClass(&windowClass);
  ASSERT_NE(atom, 0);
  windowClass.lpszClassName = u"voltoraPLAIN";
  // Class names compare without regard to case, so the same name in other case is a duplicate.
  EXPECT_EQ(RegisterClass(&windowClass), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  WNDCLASS info{};
  ASSERT_TRUE(GetClassInfo(nullptr, MAKEINTATOM(atom), &info));
  EXPECT_EQ(info.lpfnWndProc, &DefWindowProc);
  EXPECT_EQ(info.hbrBackground, windowClass.hbrBackground);
  HWND window = CreateWindowEx(0, u"VOLTORAPLAIN", u"", 0, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // A class cannot be unregistered while a window of it exists. It can once the window is gone,
  // and a second attempt finds no class.
  EXPECT_FALSE(UnregisterClass(u"VoltoraPlain", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(window);
  EXPECT_TRUE(UnregisterClass(u"VoltoraPlain", nullptr));
  EXPECT_FALSE(UnregisterClass(u"VoltoraPlain", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(TreeTest, ShowAndPlacementMessages) {
  HWND window = CreateRecorded(0, 0, 0, 0, 100, 100);
  Log().Clear();
  // ShowWindow returns the earlier visibility: false the first time, true the second. SW_SHOWNA
  // leaves the window inactive.
  EXPECT_FALSE(ShowWindow(window, SW_SHOWNA));
  EXPECT_TRUE(ShowWindow(window, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(MessageNames(Log().Of(window)),
            (std::vector<std::string>{"WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"}));
  Log().Clear();
  ASSERT_TRUE(MoveWindow(window, 5, 5, 100, 100, TRUE));
  EXPECT_EQ(MessageNames(Log().Of(window, {WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE})),
            (std::vector<std::string>{"WM_WINDOWPOSCHANGED", "WM_MOVE"}));
  Log().Clear();
  ASSERT_TRUE(MoveWindow(window, 5, 5, 60, 40, TRUE));
  EXPECT_EQ(MessageNames(Log().Of(window, {WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE})),
            (std::vector<std::string>{"WM_WINDOWPOSCHANGED", "WM_SIZE"}));
  const auto sizes = Log().All();
  const auto size = std::find_if(sizes.begin(), sizes.end(), [](const Received& r) { return r.message == WM_SIZE; });
  ASSERT_NE(size, sizes.end());
  // WM_SIZE carries the client size. Style 0 adds no frame here, so it equals the 60 by 40 window
  // size.
  EXPECT_EQ(LOWORD(size->lParam), 60);
  EXPECT_EQ(HIWORD(size->lParam), 40);
}

TEST_F(TreeTest, MinimizingHandsActivationOnAndRestoringBringsItBack) {
  HWND back = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  HWND front = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  ASSERT_EQ(GetForegroundWindow(), front);
  Log().Clear();
  ShowWindow(front, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(front));
  EXPECT_TRUE(IsWindowVisible(front));
  EXPECT_EQ(GetForegroundWindow(), back);
  // A minimized window stays visible but no longer covers its rectangle, so the point falls
  // through to back.
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), back);
  const auto sizes = Log().All();
  EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [&](const Received& r) {
    return r.window == front && r.message == WM_SIZE && r.wParam == SIZE_MINIMIZED;
  }));
  ShowWindow(front, SW_RESTORE);
  EXPECT_FALSE(IsIconic(front));
  // Restoring makes front the foreground window again.
  EXPECT_EQ(GetForegroundWindow(), front);
}

TEST_F(TreeTest, SetParentMovesAChildBetweenParents) {
  HWND top = CreateRecorded(0, WS_VISIBLE, 0, 30, 200, 200);
  HWND first = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top);
  HWND second = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, top);
  HWND child = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 5, 6, 20, 20, first);
  HWND grandChild = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 1, 1, 5, 5, child);
  // SetParent returns the previous parent, and the grandchild moves along with child.
  EXPECT_EQ(SetParent(child, second), first);
  EXPECT_EQ(GetParent(child), second);
  EXPECT_TRUE(IsChild(second, grandChild));
  EXPECT_FALSE(IsChild(first, child));
  EXPECT_EQ(GetWindow(first, GW_CHILD), nullptr);
  RECT rect{};
  GetWindowRect(child, &rect);
  // child keeps its client position (5, 6). It now sits in second, which is at (100, 0) in top,
  // and top is at (0, 30), giving (105, 36).
  EXPECT_EQ(rect.left, 105);
  EXPECT_EQ(rect.top, 36);
  // The pen finds it in its new place.
  EXPECT_EQ(WindowFromPoint(POINT{110, 45}), child);
  // Back again: the same parent twice changes nothing.
  EXPECT_EQ(SetParent(child, first), second);
  // When the new parent equals the current one, the return value is that same parent.
  EXPECT_EQ(SetParent(child, first), first);
  EXPECT_EQ(Children(first), (std::vector<HWND>{child, grandChild}));
}

TEST_F(TreeTest, SetParentRefusesWhatWouldBreakTheTree) {
  HWND top = CreateRecorded(0, WS_VISIBLE, 0, 30, 200, 200);
  HWND other = CreateRecorded(0, WS_VISIBLE, 0, 30, 200, 200);
  HWND child = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
  HWND grandChild = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, child);
  struct Case {
    const char* name;
    HWND window;
    HWND parent;
    DWORD error;
  };
  // Each case must fail with a null result and its own error: a cycle, a desktop parent for a
  // child, a parent for a top-level window, or a handle of no window.
  const Case cases[] = {
      {"under itself", child, child, ERROR_INVALID_PARAMETER},
      {"under its own child", child, grandChild, ERROR_INVALID_PARAMETER},
      {"to the desktop", child, nullptr, ERROR_INVALID_PARAMETER},
      {"to the desktop by handle", child, GetDesktopWindow(), ERROR_INVALID_PARAMETER},
      {"a top-level window", other, top, ERROR_INVALID_PARAMETER},
      {"to no window", child, ToHwnd(0x7FFF'0000u), ERROR_INVALID_WINDOW_HANDLE},
      {"no window", ToHwnd(0x7FFF'0000u), top, ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(SetParent(c.window, c.parent), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // None of the refused calls changed the tree.
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetParent(grandChild), child);
}

TEST_F(TreeTest, SetParentFromAnotherThreadRunsOnTheChildsThread) {
  HWND top = CreateRecorded(0, WS_VISIBLE, 0, 30, 200, 200);
  HWND target = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, top);
  UiThread ui;
  HWND child = nullptr;
  HWND otherTop = nullptr;
  ui.Run([&] {
    otherTop = CreateRecorded(0, WS_VISIBLE, 0, 30, 200, 200);
    child = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, otherTop);
  });
  // child and otherTop belong to the UI thread; the call from the test thread still reparents
  // child and returns the old parent.
  EXPECT_EQ(SetParent(child, target), otherTop);
  EXPECT_EQ(GetParent(child), target);
  EXPECT_EQ(GetWindowThreadProcessId(child, nullptr), ui.Id());
  // Destroying the old parent on its own thread leaves child alone, since child has moved under
  // target.
  ui.Run([&] { DestroyWindow(otherTop); });
  // The child lives on under its new parent; its thread still owns it.
  EXPECT_TRUE(IsWindow(child));
  ui.Stop();
  // Stopping the thread destroys every window it still owns, child included, even under a parent
  // owned by the test thread.
  EXPECT_FALSE(IsWindow(child));
}

}  // namespace
}  // namespace platform::testing
