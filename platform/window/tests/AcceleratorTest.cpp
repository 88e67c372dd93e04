// Accelerator tables turn exactly the keys they list, with exactly their
// modifiers, into WM_COMMAND for the window the loop names.
#include <platform/Accelerators.h>
#include <platform/Errors.h>
#include <platform/Modules.h>
#include <platform/VirtualKeys.h>

#include <string>
#include <vector>

#include "WindowTestKit.h"

namespace platform::testing {
namespace {

class Accelerators : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    table_ = LoadAccelerators(nullptr, MAKEINTRESOURCE(3));
    ASSERT_NE(table_, nullptr);
    window_ = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
    ASSERT_EQ(GetForegroundWindow(), window_);
    Pump();
    Log().Clear();
  }
  void TearDown() override {
    DestroyAcceleratorTable(table_);
    WindowTest::TearDown();
  }

  // Runs the program's loop over what the thread has: a message the table
  // translates is not dispatched. Returns the commands the window got and
  // counts the key-downs that reached it.
  std::vector<WORD> Loop(int* keyDowns) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateAccelerator(window_, table_, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    std::vector<WORD> commands;
    for (const Received& received : Log().All()) {
      if (received.window != window_) continue;
      if (received.message == WM_COMMAND) {
        EXPECT_EQ(HIWORD(received.wParam), 1);
        commands.push_back(LOWORD(received.wParam));
      }
      if (received.message == WM_KEYDOWN && keyDowns != nullptr) ++*keyDowns;
    }
    Log().Clear();
    return commands;
  }

  HACCEL table_ = nullptr;
  HWND window_ = nullptr;
};

struct KeyCase {
  std::vector<BYTE> held;
  BYTE key;
  std::vector<WORD> commands;
};

TEST_F(Accelerators, TranslateOnlyTheListedKeysWithTheirExactModifiers) {
  const KeyCase cases[] = {
      {{VK_CONTROL}, 'A', {40003}},
      {{VK_CONTROL}, 'Q', {1}},
      {{}, 'A', {}},
      {{VK_CONTROL, VK_SHIFT}, 'A', {}},
      {{VK_SHIFT}, VK_F1, {9}},
      {{}, VK_F1, {}},
      // Shift and the slash key type '?', a character entry.
      {{VK_SHIFT}, VK_OEM_2, {10}},
      {{}, VK_OEM_2, {}},
  };
  for (const KeyCase& c : cases) {
    for (BYTE held : c.held) Screen().KeyDown(held);
    Screen().KeyDown(c.key);
    Screen().KeyUp(c.key);
    for (auto held = c.held.rbegin(); held != c.held.rend(); ++held) Screen().KeyUp(*held);
    int keyDowns = 0;
    EXPECT_EQ(Loop(&keyDowns), c.commands) << "key " << int{c.key} << " with " << c.held.size() << " held";
  }
}

TEST_F(Accelerators, TranslatedKeyDownIsNotDispatched) {
  Screen().KeyDown(VK_CONTROL);
  Screen().KeyDown('Q');
  int keyDowns = 0;
  EXPECT_EQ(Loop(&keyDowns), std::vector<WORD>{1});
  // Only Ctrl's own key-down reached the window.
  EXPECT_EQ(keyDowns, 1);
  Screen().KeyUp('Q');
  Screen().KeyUp(VK_CONTROL);
  Loop(nullptr);
}

TEST_F(Accelerators, MissingAndDestroyedTablesAreRefused) {
  SetLastError(0);
  EXPECT_EQ(LoadAccelerators(nullptr, MAKEINTRESOURCE(4)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

  const HACCEL second = LoadAccelerators(nullptr, MAKEINTRESOURCE(3));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, table_);
  EXPECT_TRUE(DestroyAcceleratorTable(second));
  EXPECT_FALSE(DestroyAcceleratorTable(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  MSG msg{window_, WM_KEYDOWN, 'A', 0};
  EXPECT_EQ(TranslateAccelerator(window_, second, &msg), 0);
  EXPECT_EQ(TranslateAccelerator(nullptr, table_, &msg), 0);
}

}  // namespace
}  // namespace platform::testing
