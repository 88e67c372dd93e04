// The Start menu on the standalone screen: what it lists from the Start
// Menu folder, and choosing a shortcut by pen and by keys, from the Start
// button and from the button bound to the menu, which starts the target.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WindowTestKit.h"
#include "platform/Handles.h"
#include "platform/Menus.h"
#include "platform/Processes.h"
#include "platform/Shortcuts.h"
#include "platform/Synch.h"
#include "platform/VirtualKeys.h"
#include "platform/WideText.h"
#include "root/DeviceRoot.h"
#include "shell/Shell.h"
#include "shell/StartMenu.h"

namespace platform::shell {
namespace {

using platform::testing::CreateRecorded;
using platform::testing::WindowTest;

// The host path of a device path in the test's root; folders on the way
// are made.
std::filesystem::path Host(std::u16string_view devicePath) {
  std::filesystem::path path = DeviceRoot::Current()->Path();
  std::u16string_view rest = devicePath.substr(1);
  while (!rest.empty()) {
    const std::size_t slash = rest.find(u'\\');
    path /= Utf16ToUtf8(rest.substr(0, slash));
    rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
  }
  std::filesystem::create_directories(path.parent_path());
  return path;
}

// Names of a menu level, folders marked with a slash.
std::vector<std::string> Names(const std::vector<StartMenuEntry>& entries) {
  std::vector<std::string> names;
  for (const StartMenuEntry& entry : entries) names.push_back(Utf16ToUtf8(entry.name) + (entry.IsFolder() ? "/" : ""));
  return names;
}

class StartMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A real program to start: touch, which makes the file its argument names.
    std::filesystem::copy_file("/usr/bin/touch", Host(u"\\Windows\\touch.exe"));
    std::filesystem::create_directories(Host(u"\\Temp"));
    for (const char16_t* folder : {u"\\Windows\\Start Menu\\Games\\Cards", u"\\Windows\\Start Menu\\accessories",
                                   u"\\Windows\\Start Menu\\Empty"}) {
      std::filesystem::create_directories(Host(folder));
    }
    AddShortcut(u"Notes", u"notes");
    AddShortcut(u"calc", u"calc");
    AddShortcut(u"Games\\Solitaire", u"solitaire");
    AddShortcut(u"Games\\Cards\\Hearts", u"hearts");
    AddShortcut(u"accessories\\Paint & Draw", u"paint");
    std::ofstream(Host(u"\\Windows\\Start Menu\\Empty\\readme.txt")) << "not a shortcut";
    std::ofstream(Host(u"\\Windows\\Start Menu\\readme.txt")) << "not a shortcut";
    std::ofstream(Host(u"\\Windows\\Start Menu\\broken.lnk")) << "no length and no hash";
  }

  // A shortcut in the Start Menu folder whose program makes \Temp\<marker>.
  void AddShortcut(std::u16string name, std::u16string marker) {
    const std::u16string target = u"\\Windows\\touch.exe " + Utf8ToUtf16(Marker(marker).string());
    const std::u16string path = u"\\Windows\\Start Menu\\" + name + u".lnk";
    ASSERT_TRUE(SHCreateShortcut(path.c_str(), target.c_str()));
  }
  std::filesystem::path Marker(std::u16string_view marker) { return Host(u"\\Temp\\" + std::u16string(marker)); }

  // Waits for the started program to end; true when it ended well. The
  // platform reaps the programs it starts, so the wait goes through it.
  static bool Finished(int pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return false;
    DWORD code = STILL_ACTIVE;
    const bool ended = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return ended && code == 0;
  }
  // Waits (in real time, at most 10 s) for a started program to make its
  // marker file, for the ways of starting that give no process id.
  bool MarkerAppears(std::u16string_view marker) {
    for (int tries = 0; tries < 1000; ++tries) {
      if (std::filesystem::exists(Marker(marker))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

TEST_F(StartMenuTest, ListsShortcutsAndFoldersByNameWithoutCase) {
  ::testing::internal::CaptureStderr();
  const auto entries = ReadStartMenu();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  // Folders and shortcuts in one order; a folder without shortcuts, plain
  // files and the broken shortcut are left out.
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"accessories/", "calc", "Games/", "Notes"}));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(Names(entries[2].children), (std::vector<std::string>{"Cards/", "Solitaire"}));
  EXPECT_EQ(Names(entries[2].children[0].children), (std::vector<std::string>{"Hearts"}));
  EXPECT_EQ(entries[3].shortcut, u"\\Windows\\Start Menu\\Notes.lnk");
  EXPECT_NE(errors.find("broken.lnk"), std::string::npos) << errors;
}

// An owner whose WM_ENTERIDLE runs the next step once the menu waits.
HWND MenuOwner(std::vector<std::function<void(HWND popup)>> steps) {
  auto remaining = std::make_shared<std::vector<std::function<void(HWND)>>>(std::move(steps));
  return CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr,
                        [remaining](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                          if (message != WM_ENTERIDLE || wParam != MSGF_MENU || remaining->empty()) return std::nullopt;
                          auto step = remaining->front();
                          remaining->erase(remaining->begin());
                          step(reinterpret_cast<HWND>(lParam));
                          return 0;
                        });
}

POINT RowMiddle(HWND popup, int row, int rows) {
  RECT frame{};
  GetWindowRect(popup, &frame);
  const int height = (frame.bottom - frame.top - 2) / rows;
  return POINT{frame.left + 10, frame.top + 1 + row * height + height / 2};
}

TEST_F(StartMenuTest, APenOpensAFolderAndStartsTheShortcutChosenInIt) {
  HWND owner = MenuOwner({[&](HWND popup) { Screen().Tap(RowMiddle(popup, 2, 4)); },    // Games
                          [&](HWND popup) { Screen().Tap(RowMiddle(popup, 1, 2)); }});  // Solitaire
  const auto started = RunStartMenu(owner, POINT{0, 26});
  ASSERT_TRUE(started.has_value());
  EXPECT_TRUE(Finished(*started));
  EXPECT_TRUE(std::filesystem::exists(Marker(u"solitaire")));
  EXPECT_FALSE(std::filesystem::exists(Marker(u"calc")));
}

TEST_F(StartMenuTest, AnAmpersandInANameIsShownAndChosenAsIs) {
  HWND owner = MenuOwner({[&](HWND) {
    Screen().PressKey(VK_DOWN);  // accessories
    Screen().PressKey(VK_RIGHT);
    Screen().PressKey(VK_RETURN);  // Paint & Draw
  }});
  const auto started = RunStartMenu(owner, POINT{0, 26});
  ASSERT_TRUE(started.has_value());
  EXPECT_TRUE(Finished(*started));
  EXPECT_TRUE(std::filesystem::exists(Marker(u"paint")));
}

TEST_F(StartMenuTest, CancellingStartsNothingAndAnEmptyFolderShowsAGrayedLine) {
  HWND owner = MenuOwner({[&](HWND) { Screen().PressKey(VK_ESCAPE); }});
  EXPECT_FALSE(RunStartMenu(owner, POINT{0, 26}).has_value());
  HWND second = MenuOwner({[&](HWND) {
    Screen().PressKey(VK_DOWN);
    Screen().PressKey(VK_RETURN);  // the grayed line: nothing
    Screen().PressKey(VK_ESCAPE);
  }});
  EXPECT_FALSE(RunStartMenu(second, POINT{0, 26}, u"\\Windows\\Start Menu\\Empty").has_value());
}

struct OpenWay {
  const char* name;
  bool startButton;  // else the button bound to the Start menu (App1 by default)
};

class StartMenuFromShell : public StartMenuTest, public ::testing::WithParamInterface<OpenWay> {};

TEST_P(StartMenuFromShell, KeysChooseAShortcutAndItsProgramStarts) {
  auto shell = Shell::Create();
  ASSERT_NE(shell, nullptr);
  platform::testing::Pump();
  // The keys wait in the queue; the menu takes them once it is open.
  if (GetParam().startButton) Screen().Tap(POINT{10, 13});
  Screen().PressKey(VK_DOWN);
  Screen().PressKey(VK_DOWN);  // calc
  Screen().PressKey(VK_RETURN);
  if (GetParam().startButton) {
    platform::testing::Pump();
  } else {
    shell->PressButton(VK_APP1);
  }
  EXPECT_TRUE(MarkerAppears(u"calc"));
  // The menu is gone and the shell goes on.
  EXPECT_EQ(FindWindow(u"PopupMenuWindow", nullptr), nullptr);
  EXPECT_TRUE(IsWindow(shell->Bar().Window()));
}

INSTANTIATE_TEST_SUITE_P(Ways, StartMenuFromShell,
                         ::testing::Values(OpenWay{"StartButton", true}, OpenWay{"AppButton", false}),
                         [](const ::testing::TestParamInfo<OpenWay>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::shell
