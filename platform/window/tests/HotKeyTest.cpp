// Hot keys on the standalone screen: a held key goes to its window whoever
// is in front, with its release; modifiers must match; a key is held once;
// windows that go take their hot keys along; UnregisterFunc1 lends a key
// that comes back once it is free.
#include "WindowTestKit.h"
#include "platform/Errors.h"
#include "platform/Modules.h"

namespace platform::testing {
namespace {

using HotKeyTest = WindowTest;

// One key or hot key message as logged, with the parameters it carried.
struct Keyed {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The key and hot key messages a window received, in order.
std::vector<Keyed> KeysOf(HWND window) {
  std::vector<Keyed> keys;
  // Walks the shared log in arrival order, keeping only this window's entries.
  for (const Received& received : MessageLog::Instance().All()) {
    if (received.window != window) continue;
    if (received.message == WM_HOTKEY || received.message == WM_KEYDOWN || received.message == WM_KEYUP) {
      keys.push_back(Keyed{received.message, received.wParam, received.lParam});
    }
  }
  return keys;
}

// The modifiers go in the low word and the key in the high word, matching WM_HOTKEY's lParam.
LPARAM HotKeyParam(UINT modifiers, UINT key) { return MAKELONG(modifiers, key); }

// The holder gets WM_HOTKEY with id 7 for the press and a plain WM_KEYUP for the release. The
// window in front gets neither.
TEST_F(HotKeyTest, AHeldKeyGoesToItsWindowWhoeverIsInFrontAndSoDoesItsRelease) {
  HWND holder = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  HWND front = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  SetForegroundWindow(front);
  ASSERT_TRUE(RegisterHotKey(holder, 7, MOD_WIN, VK_APP1));
  Pump();
  Log().Clear();
  Screen().PressKey(VK_APP1);
  Pump();
  const auto held = KeysOf(holder);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].message, static_cast<UINT>(WM_HOTKEY));
  EXPECT_EQ(held[0].wParam, 7u);
  EXPECT_EQ(held[0].lParam, HotKeyParam(MOD_WIN, VK_APP1));
  EXPECT_EQ(held[1].message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(held[1].wParam, static_cast<WPARAM>(VK_APP1));
  EXPECT_TRUE(KeysOf(front).empty());

  // Another key still goes to the window in front.
  Screen().PressKey('Q');
  Pump();
  // The 'Q' press reaches the front window as a key-down and a key-up.
  EXPECT_EQ(KeysOf(front).size(), 2u);
}

// With MOD_KEYUP registered, the release comes as a second WM_HOTKEY whose lParam carries
// MOD_KEYUP. The press's lParam carries only MOD_WIN.
TEST_F(HotKeyTest, KeyUpAsksForTheReleaseAsAHotKeyToo) {
  HWND holder = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  ASSERT_TRUE(RegisterHotKey(holder, 3, MOD_WIN | MOD_KEYUP, VK_APP2));
  Pump();
  Log().Clear();
  Screen().PressKey(VK_APP2);
  Pump();
  const auto held = KeysOf(holder);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].message, static_cast<UINT>(WM_HOTKEY));
  EXPECT_EQ(held[0].lParam, HotKeyParam(MOD_WIN, VK_APP2));
  EXPECT_EQ(held[1].message, static_cast<UINT>(WM_HOTKEY));
  EXPECT_EQ(held[1].wParam, 3u);
  EXPECT_EQ(held[1].lParam, HotKeyParam(MOD_WIN | MOD_KEYUP, VK_APP2));
}

// A held modifier that was not registered makes the press miss ("shift, control and S"). Left
// shift counts as shift. An application button is taken with no modifier, with MOD_WIN, or with
// the Win key down.
TEST_F(HotKeyTest, TheModifiersHeldMustBeTheOnesRegistered) {
  struct Case {
    const char* name;
    UINT modifiers;
    BYTE key;
    std::vector<BYTE> held;
    bool taken;
  };
  const Case cases[] = {
      {"control and S", MOD_CONTROL, 'S', {VK_CONTROL}, true},
      {"S alone", MOD_CONTROL, 'S', {}, false},
      {"shift, control and S", MOD_CONTROL, 'S', {VK_SHIFT, VK_CONTROL}, false},
      {"left shift counts as shift", MOD_SHIFT, 'A', {VK_LSHIFT}, true},
      {"alt and F", MOD_ALT, 'F', {VK_MENU}, true},
      {"a button held without a modifier", 0, VK_APP3, {}, true},
      {"a button held with the Win modifier", MOD_WIN, VK_APP3, {}, true},
      {"a button pressed with the Win key down", MOD_WIN, VK_APP4, {VK_LWIN}, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Fresh windows for each case, destroyed at its end, so id 1 and the key are free again for
    // the next case.
    HWND holder = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
    HWND front = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
    SetForegroundWindow(front);
    ASSERT_TRUE(RegisterHotKey(holder, 1, test.modifiers, test.key));
    Pump();
    Log().Clear();
    for (BYTE key : test.held) Screen().KeyDown(key);
    Screen().KeyDown(test.key);
    Screen().KeyUp(test.key);
    for (BYTE key : test.held) Screen().KeyUp(key);
    Pump();
    const auto held = KeysOf(holder);
    // The key counts as taken when the holder's first key message is WM_HOTKEY. The front window
    // must see the key exactly when it was not taken.
    const bool hotKey = !held.empty() && held.front().message == WM_HOTKEY;
    EXPECT_EQ(hotKey, test.taken);
    bool frontSawKey = false;
    for (const Keyed& key : KeysOf(front)) frontSawKey = frontSawKey || key.wParam == test.key;
    EXPECT_EQ(frontSawKey, !test.taken);
    DestroyWindow(holder);
    DestroyWindow(front);
  }
}

TEST_F(HotKeyTest, RegistrationsThatFailSayWhy) {
  HWND first = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  HWND second = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  ASSERT_TRUE(RegisterHotKey(first, 1, MOD_WIN, VK_APP1));
  struct Case {
    const char* name;
    HWND window;
    int id;
    UINT modifiers;
    UINT key;
    DWORD error;
  };
  // For a button, modifier 0 collides with the MOD_WIN registration. A window reusing its id fails
  // even with another key. Unknown modifier bits and key 0 are invalid parameters, and a null
  // window is an invalid handle.
  const Case cases[] = {
      {"the same key", second, 1, MOD_WIN, VK_APP1, ERROR_HOTKEY_ALREADY_REGISTERED},
      {"a button without its Win modifier", second, 1, 0, VK_APP1, ERROR_HOTKEY_ALREADY_REGISTERED},
      {"the same window and id", first, 1, 0, 'Z', ERROR_HOTKEY_ALREADY_REGISTERED},
      {"an unknown modifier", second, 2, 0x20, 'Z', ERROR_INVALID_PARAMETER},
      {"key 0", second, 2, 0, 0, ERROR_INVALID_PARAMETER},
      {"no window", nullptr, 2, 0, 'Z', ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    SetLastError(0);
    EXPECT_FALSE(RegisterHotKey(test.window, test.id, test.modifiers, test.key));
    EXPECT_EQ(GetLastError(), test.error);
  }
  SetLastError(0);
  // Window second holds no id 1, so unregistering it fails with ERROR_HOTKEY_NOT_REGISTERED.
  EXPECT_FALSE(UnregisterHotKey(second, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_NOT_REGISTERED));
  // The same key with another modifier is another hot key.
  EXPECT_TRUE(RegisterHotKey(second, 1, MOD_SHIFT, VK_APP1));
  EXPECT_TRUE(UnregisterHotKey(first, 1));
  // Once first has let go, another window may take MOD_WIN with VK_APP1.
  EXPECT_TRUE(RegisterHotKey(second, 2, MOD_WIN, VK_APP1));
}

// Destroying the holder also takes the child's hot key. Both presses then reach the front window
// as a down and an up each, four messages, and a new window can register both keys.
TEST_F(HotKeyTest, ADestroyedWindowTakesItsHotKeysAlong) {
  HWND holder = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  HWND child = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, holder);
  HWND front = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  SetForegroundWindow(front);
  ASSERT_TRUE(RegisterHotKey(holder, 1, MOD_WIN, VK_APP1));
  ASSERT_TRUE(RegisterHotKey(child, 2, 0, 'K'));
  DestroyWindow(holder);
  Pump();
  Log().Clear();
  Screen().PressKey(VK_APP1);
  Screen().PressKey('K');
  Pump();
  EXPECT_EQ(KeysOf(front).size(), 4u);
  HWND next = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  EXPECT_TRUE(RegisterHotKey(next, 1, MOD_WIN, VK_APP1));
  EXPECT_TRUE(RegisterHotKey(next, 2, 0, 'K'));
}

TEST_F(HotKeyTest, ALentKeyComesBackWhenItsBorrowerIsDone) {
  HWND shell = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  ASSERT_TRUE(RegisterHotKey(shell, VK_APP1, MOD_WIN, VK_APP1));
  SetLastError(0);
  // Lending a key that no one holds fails with ERROR_HOTKEY_NOT_REGISTERED.
  EXPECT_FALSE(UnregisterFunc1(MOD_WIN, VK_APP2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_NOT_REGISTERED));

  // True only if the expected window's first key message is WM_HOTKEY and the other window got no
  // key message at all.
  auto pressGoesTo = [&](HWND expected, HWND other) {
    Pump();
    Log().Clear();
    Screen().PressKey(VK_APP1);
    Pump();
    const auto got = KeysOf(expected);
    return !got.empty() && got.front().message == WM_HOTKEY && KeysOf(other).empty();
  };

  // The lent key goes back to the shell without a new registration, whether the borrower
  // unregisters or its window is destroyed.
  for (const bool byDestroying : {false, true}) {
    SCOPED_TRACE(byDestroying ? "the borrower's window is destroyed" : "the borrower unregisters");
    ASSERT_TRUE(UnregisterFunc1(MOD_WIN, VK_APP1));
    HWND borrower = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
    ASSERT_TRUE(RegisterHotKey(borrower, VK_APP1, MOD_WIN, VK_APP1));
    EXPECT_TRUE(pressGoesTo(borrower, shell));
    if (byDestroying) {
      DestroyWindow(borrower);
    } else {
      EXPECT_TRUE(UnregisterHotKey(borrower, VK_APP1));
    }
    EXPECT_TRUE(pressGoesTo(shell, borrower));
    // In the unregister case the borrower's window is still alive, so it is destroyed here before
    // the next round.
    if (!byDestroying) DestroyWindow(borrower);
  }
}

// The press is the shell's WM_HOTKEY. The key is lent and borrowed before the release, so the
// launcher gets the WM_KEYUP and the shell keeps only its one message.
TEST_F(HotKeyTest, TheReleaseGoesToWhoeverBorrowedTheKeyDuringThePress) {
  // The shell starts a program at the press, and the program borrows the
  // key before it is released: the release is the program's.
  HWND shell = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  ASSERT_TRUE(RegisterHotKey(shell, VK_APP1, MOD_WIN, VK_APP1));
  Pump();
  Log().Clear();
  Screen().KeyDown(VK_APP1);
  ASSERT_TRUE(UnregisterFunc1(MOD_WIN, VK_APP1));
  HWND launcher = CreateRecorded(0, WS_VISIBLE, 0, 0, 0, 0);
  ASSERT_TRUE(RegisterHotKey(launcher, VK_APP1, MOD_WIN, VK_APP1));
  Screen().KeyUp(VK_APP1);
  Pump();
  const auto released = KeysOf(launcher);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(released[0].wParam, static_cast<WPARAM>(VK_APP1));
  ASSERT_EQ(KeysOf(shell).size(), 1u);
}

TEST_F(HotKeyTest, TheCoreLibraryExportsUnregisterFunc1) {
  HMODULE core = LoadLibrary(u"coredll.dll");
  ASSERT_NE(core, nullptr);
  using Release = BOOL (*)(UINT, UINT);
  // The export found by name must be the same function that is called directly.
  EXPECT_EQ(reinterpret_cast<Release>(GetProcAddress(core, "UnregisterFunc1")), &UnregisterFunc1);
  FreeLibrary(core);
}

}  // namespace
}  // namespace platform::testing
