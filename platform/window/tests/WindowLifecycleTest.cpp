// Creation and destruction: message order, parameters, failures and
// destruction from inside handlers.
#include <thread>

#include "WindowTestKit.h"
#include "window/WindowId.h"
#include "window/WindowManager.h"

namespace platform::testing {
namespace {

using LifecycleTest = WindowTest;

TEST_F(LifecycleTest, VisibleTopLevelWindowGetsCreationThenShowMessagesInOrder) {
  HWND window = CreateRecorded(0, WS_VISIBLE, 10, 20, 100, 80);
  ASSERT_NE(window, nullptr);
  // The creation messages come first, then the show sequence with activation and focus, ending in
  // WM_WINDOWPOSCHANGED.
  EXPECT_EQ(MessageNames(Log().Of(window, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                           WM_WINDOWPOSCHANGING, WM_ACTIVATE, WM_SETFOCUS, WM_WINDOWPOSCHANGED})),
            (std::vector<std::string>{"WM_NCCREATE", "WM_CREATE", "WM_SIZE", "WM_MOVE", "WM_SHOWWINDOW",
                                      "WM_WINDOWPOSCHANGING", "WM_ACTIVATE", "WM_SETFOCUS", "WM_WINDOWPOSCHANGED"}));
  // A new visible top-level window becomes the foreground window, the active window and the focus.
  EXPECT_EQ(GetForegroundWindow(), window);
  EXPECT_EQ(GetActiveWindow(), window);
  EXPECT_EQ(GetFocus(), window);
}

TEST_F(LifecycleTest, WindowIsNotVisibleWhileItIsBeingCreated) {
  LONG styleInCreate = 0;
  void* received = nullptr;
  CREATESTRUCT seen{};
  Handler handler = [&](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_CREATE) {
      // WM_CREATE runs before the window is shown, so WS_VISIBLE is clear here and is set only
      // after creation returns.
      styleInCreate = GetWindowLong(window, GWL_STYLE);
      // Copied because the CREATESTRUCT can only be reached through lParam while the message is
      // being handled.
      seen = *reinterpret_cast<CREATESTRUCT*>(lParam);
      received = seen.lpCreateParams;
    }
    return std::nullopt;
  };
  // The handler's address is passed as the creation parameter and comes back unchanged in
  // lpCreateParams.
  HWND window = CreateWindowEx(WS_EX_TOOLWINDOW, RecordingClass(), u"Title", WS_VISIBLE | WS_BORDER, 5, 6, 70, 80,
                               nullptr, nullptr, nullptr, &handler);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(styleInCreate & WS_VISIBLE, 0);
  EXPECT_NE(GetWindowLong(window, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_EQ(received, &handler);
  EXPECT_EQ(seen.x, 5);
  EXPECT_EQ(seen.y, 6);
  EXPECT_EQ(seen.cx, 70);
  EXPECT_EQ(seen.cy, 80);
  EXPECT_EQ(seen.dwExStyle, static_cast<DWORD>(WS_EX_TOOLWINDOW));
}

TEST_F(LifecycleTest, NcCreateSetsTheTitle) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, {}, u"Voltora");
  WCHAR text[32];
  // GetWindowText returns the length without the terminator: 7 for the seven-character title.
  EXPECT_EQ(GetWindowText(window, text, 32), 7);
  EXPECT_EQ(std::u16string(text), u"Voltora");
}

struct DefaultRectCase {
  // The screen the fixture reports, paired with the window rectangle that CW_USEDEFAULT should
  // give on it.
  ScreenInfo screen;
  RECT expected;
};

class DefaultRectTest : public WindowTest, public ::testing::WithParamInterface<DefaultRectCase> {
 protected:
  // Each instantiated case sets the screen before the test creates any window.
  ScreenInfo ScreenSize() const override { return GetParam().screen; }
};

TEST_P(DefaultRectTest, UseDefaultFillsTheScreenBelowTheTitleBar) {
  HWND window = CreateRecorded(0, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  RECT rect;
  ASSERT_TRUE(GetWindowRect(window, &rect));
  const RECT& expected = GetParam().expected;
  EXPECT_EQ(rect.left, expected.left);
  EXPECT_EQ(rect.top, expected.top);
  EXPECT_EQ(rect.right, expected.right);
  EXPECT_EQ(rect.bottom, expected.bottom);
}

// The top edge scales with DPI, 26 at 96 and 52 at 192, while the width and height match the
// screen.
INSTANTIATE_TEST_SUITE_P(Screens, DefaultRectTest,
                         ::testing::Values(DefaultRectCase{{240, 320, 96}, {0, 26, 240, 320}},
                                           DefaultRectCase{{320, 240, 96}, {0, 26, 320, 240}},
                                           DefaultRectCase{{480, 640, 192}, {0, 52, 480, 640}}));

TEST_F(LifecycleTest, ChildWithUseDefaultIsEmptyAtTheOrigin) {
  HWND parent = CreateRecorded(0, 0, 0, 0, 100, 100);
  // A child given CW_USEDEFAULT gets a zero-size client area.
  HWND child = CreateRecorded(0, WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent);
  RECT rect;
  ASSERT_TRUE(GetClientRect(child, &rect));
  EXPECT_EQ(rect.right, 0);
  EXPECT_EQ(rect.bottom, 0);
}

TEST_F(LifecycleTest, RefusedNcCreateMakesNoWindow) {
  HWND made = nullptr;
  Handler refuse = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // The handle is recorded inside the handler, because the creation call itself returns null.
    made = window;
    if (message == WM_NCCREATE) return FALSE;
    return std::nullopt;
  };
  EXPECT_EQ(CreateRecorded(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, refuse), nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(IsWindow(made));
  // A refused WM_NCCREATE gets only WM_NCDESTROY, with no WM_CREATE and no WM_DESTROY.
  EXPECT_EQ(MessageNames(Log().Of(made)), (std::vector<std::string>{"WM_NCCREATE", "WM_NCDESTROY"}));
}

TEST_F(LifecycleTest, CreateAnsweringMinusOneDestroysTheWindow) {
  HWND made = nullptr;
  Handler refuse = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    made = window;
    // Answering -1 to WM_CREATE makes creation fail after WM_CREATE, so the window also gets
    // WM_DESTROY.
    if (message == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_EQ(CreateRecorded(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, refuse), nullptr);
  EXPECT_FALSE(IsWindow(made));
  EXPECT_EQ(MessageNames(Log().Of(made)),
            (std::vector<std::string>{"WM_NCCREATE", "WM_CREATE", "WM_DESTROY", "WM_NCDESTROY"}));
}

TEST_F(LifecycleTest, CreationFailuresSetTheirErrors) {
  // Each failure leaves its own error: an unknown class, a child with no parent, and a child whose
  // parent handle is not a window.
  EXPECT_EQ(CreateWindowEx(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(CreateRecorded(0, WS_CHILD, 0, 0, 1, 1, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
  EXPECT_EQ(CreateRecorded(0, WS_CHILD, 0, 0, 1, 1, ToHwnd(0x7000'0000)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(LifecycleTest, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  HWND parent = CreateRecorded(0, WS_VISIBLE, 0, 0, 200, 200);
  HWND first = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent);
  HWND inner = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, first);
  HWND second = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, parent);
  Log().Clear();
  ASSERT_TRUE(DestroyWindow(parent));
  const std::vector<std::pair<HWND, std::string>> names{
      {parent, "parent"}, {first, "first"}, {inner, "inner"}, {second, "second"}};
  // WM_DESTROY goes down the tree, parent first and then each child with its descendants, depth
  // first in creation order. WM_NCDESTROY comes back up, children before their parents.
  EXPECT_EQ(Log().Trace(names, {WM_DESTROY, WM_NCDESTROY}),
            (std::vector<std::string>{"parent:WM_DESTROY", "first:WM_DESTROY", "inner:WM_DESTROY", "second:WM_DESTROY",
                                      "inner:WM_NCDESTROY", "first:WM_NCDESTROY", "second:WM_NCDESTROY",
                                      "parent:WM_NCDESTROY"}));
  for (HWND window : {parent, first, inner, second}) EXPECT_FALSE(IsWindow(window));
}

TEST_F(LifecycleTest, OwnedWindowsGoBeforeTheirOwner) {
  HWND owner = CreateRecorded(0, WS_VISIBLE, 0, 0, 200, 200);
  HWND popup = CreateRecorded(0, WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  // For a popup, GetParent returns the owner.
  EXPECT_EQ(GetParent(popup), owner);
  Log().Clear();
  ASSERT_TRUE(DestroyWindow(owner));
  // The owned popup is fully destroyed, both messages included, before the owner gets WM_DESTROY.
  EXPECT_EQ(
      Log().Trace({{owner, "owner"}, {popup, "popup"}}, {WM_DESTROY, WM_NCDESTROY}),
      (std::vector<std::string>{"popup:WM_DESTROY", "popup:WM_NCDESTROY", "owner:WM_DESTROY", "owner:WM_NCDESTROY"}));
}

TEST_F(LifecycleTest, WindowCanDestroyItselfInsideItsHandlers) {
  // DestroyWindow from inside WM_CLOSE (through DefWindowProc), then again
  // from inside the WM_DESTROY it causes.
  int destroyCalls = 0;
  Handler handler = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_DESTROY) {
      ++destroyCalls;
      // Calling DestroyWindow again while WM_DESTROY is running still returns TRUE, and the window
      // still exists. A destroyCalls of 1 shows that WM_DESTROY is not sent twice.
      EXPECT_TRUE(DestroyWindow(window));
      EXPECT_TRUE(IsWindow(window));
    }
    if (message == WM_USER) {
      // Here the window is already gone when DestroyWindow returns, yet the handler's 5 still
      // reaches SendMessage.
      EXPECT_TRUE(DestroyWindow(window));
      EXPECT_FALSE(IsWindow(window));
      return 5;
    }
    return std::nullopt;
  };
  HWND closing = CreateRecorded(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, handler);
  // DefWindowProc answers WM_CLOSE by destroying the window.
  SendMessage(closing, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(closing));
  EXPECT_EQ(destroyCalls, 1);
  // WM_NCDESTROY arrives only once, despite the nested DestroyWindow.
  EXPECT_EQ(Log().Of(closing, {WM_NCDESTROY}).size(), 1u);

  HWND self = CreateRecorded(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, handler);
  EXPECT_EQ(SendMessage(self, WM_USER, 0, 0), 5);
  EXPECT_FALSE(IsWindow(self));
}

TEST_F(LifecycleTest, WindowDestroyedInsideCreateIsNotReturned) {
  Handler handler = [](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Destroying the window inside WM_CREATE makes the creation call return null.
    if (message == WM_CREATE) DestroyWindow(window);
    return std::nullopt;
  };
  EXPECT_EQ(CreateRecorded(0, WS_VISIBLE, 0, 0, 10, 10, nullptr, handler), nullptr);
}

TEST_F(LifecycleTest, OnlyTheOwnerThreadDestroysAWindow) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  BOOL result = TRUE;
  DWORD error = 0;
  std::thread other([&] {
    // Called on a thread that does not own the window, DestroyWindow fails with
    // ERROR_ACCESS_DENIED and the window lives on.
    result = DestroyWindow(window);
    error = GetLastError();
  });
  other.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(LifecycleTest, PostedMessagesOfADestroyedWindowAreDropped) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  ASSERT_TRUE(PostMessage(window, WM_USER + 1, 0, 0));
  ASSERT_TRUE(DestroyWindow(window));
  // The message posted before destruction is discarded, not delivered.
  Pump();
  EXPECT_TRUE(Log().Of(window, {WM_USER + 1}).empty());
}

TEST_F(LifecycleTest, ThreadEndTakesItsWindows) {
  HWND window = nullptr;
  std::thread worker([&] { window = CreateRecorded(0, WS_VISIBLE, 0, 0, 10, 10); });
  // When the creating thread ends, its windows are destroyed, posting to them fails, and no window
  // of the recording class remains.
  worker.join();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
  EXPECT_EQ(FindWindow(RecordingClass(), nullptr), nullptr);
}

TEST_F(LifecycleTest, HandlesAreEvenDeviceNumbersThatSurviveA32BitTrip) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  const auto value = reinterpret_cast<std::uintptr_t>(window);
  // Handles are even and below 0x8000'0000. So truncating one to a DWORD loses nothing, the LONG
  // cast stays positive, and sign-extending it back gives the same handle.
  EXPECT_EQ(value & 1, 0u);
  EXPECT_LT(value, std::uintptr_t{0x8000'0000});
  const DWORD stored = static_cast<DWORD>(value);
  EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(stored))));
  const LONG asLong = static_cast<LONG>(stored);
  EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(static_cast<LONG_PTR>(asLong))));
}

TEST_F(LifecycleTest, ANewScreenNeverGivesANumberAnEarlierOneGave) {
  // Tables kept by window number (control states, dialog records, the
  // shell helpers' records) would take a new window for a gone one.
  HWND first = CreateRecorded(0, 0, 0, 0, 10, 10);
  ASSERT_TRUE(DestroyWindow(first));
  // A new standalone screen replaces the backend. UseBackend returns the old one, which is put
  // back further down.
  auto replacement = std::make_shared<StandaloneScreen>(ScreenInfo{240, 320, 96});
  auto previous = WindowManager::Instance().UseBackend(replacement);
  HWND second = CreateRecorded(0, 0, 0, 0, 10, 10);
  EXPECT_NE(second, first);
  ASSERT_TRUE(DestroyWindow(second));
  WindowManager::Instance().UseBackend(previous);
  HWND third = CreateRecorded(0, 0, 0, 0, 10, 10);
  // Handle numbers stay unique across backends: neither the replacement screen nor the restored
  // one reuses a handle that was given out earlier.
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
}

}  // namespace
}  // namespace platform::testing
