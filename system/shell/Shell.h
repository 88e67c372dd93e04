#pragma once
// The shell's parts together: the title bar, the Today screen, and what the
// hardware buttons and the OK button do.

#include <memory>
#include <optional>

#include "shell/ButtonTable.h"
#include "shell/TitleBar.h"
#include "shell/TodayScreen.h"

namespace platform::shell {

// A top-level window with this extended style asks for an OK button: a tap
// on the title bar's OK button then closes it (the shell posts it
// WM_COMMAND IDOK, what a dialog takes as OK) instead of minimizing it.
inline constexpr DWORD kAsksForOkButton = 0x80000000;

class Shell {
 public:
  // Writes the missing button defaults and makes the windows.
  static std::unique_ptr<Shell> Create();

  TitleBar& Bar() { return *bar_; }
  TodayScreen& Today() { return *today_; }

  // A hardware button went down; its binding runs. Unknown keys and
  // bindings that lead nowhere do nothing (with a line on stderr).
  void PressButton(BYTE virtualKey);
  // A tap on the title bar's OK button.
  void OkButton();
  // Brings the Today screen to the front.
  void ShowToday();
  // A tap on the Start button: the Start menu below it. The process id of
  // the program chosen and started, if any.
  std::optional<int> OpenStartMenu();
  // Takes the hardware buttons out of the thread's messages before they
  // reach a window: the shell's hot keys (WM_HOTKEY; their releases come as
  // WM_KEYUP) and, when another program held a button as the shell started,
  // the button's keys while the shell is in front. True when msg was one.
  bool PreTranslate(const MSG& msg);

 private:
  Shell() = default;
  void Run(const ButtonBinding& binding);
  // Takes App1-App4 as hot keys of the Today window, so that they reach the
  // shell whichever program is in front.
  void HoldButtons();

  std::unique_ptr<TodayScreen> today_;
  std::unique_ptr<TitleBar> bar_;
};

}  // namespace platform::shell
