/*
 * Ties the title bar, the Today screen and the hardware buttons together. Create writes the button
 * defaults, makes the bar and then the Today screen, and registers App1–App4 as hot keys on the
 * Today window. PreTranslate catches each button press and passes it through PressButton and
 * LookUpButton to Run. Run acts on the foreground window, starts a program or calls the shell's
 * own actions. OkButton either asks a window that opted in to close or brings Today to the front.
 */
#include "shell/Shell.h"

#include <cstdio>

#include "platform/Gdi.h"
#include "platform/WideText.h"
#include "shell/ProgramStarter.h"
#include "shell/ShellMetrics.h"
#include "shell/StartMenu.h"

namespace platform::shell {
namespace {

// WM_VSCROLL and WM_HSCROLL share these codes, so one pair serves both directions.
constexpr WORD kLineUp = 0;    // SB_LINEUP, SB_LINELEFT
constexpr WORD kLineDown = 1;  // SB_LINEDOWN, SB_LINERIGHT

}  // namespace

std::unique_ptr<Shell> Shell::Create() {
  WriteMissingButtonDefaults();
  std::unique_ptr<Shell> shell(new Shell());
  // The bar's callbacks capture the raw pointer, since the unique_ptr itself is returned to the
  // caller; the Shell object stays at one address.
  Shell* raw = shell.get();
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // Only the bar's rectangle is needed here, to place the Today screen's top edge at the bar's
  // bottom.
  const RECT bar = TitleBar::BarRect(width, ScreenDpi());
  // The bar comes first: the Today items start with the Today screen and
  // may look for the bar then (to put their indicators on it).
  shell->bar_ = TitleBar::Create(TitleBar::Actions{[raw] { raw->OpenStartMenu(); }, [raw] { raw->OkButton(); }});
  shell->today_ = TodayScreen::Create(RECT{0, bar.bottom, width, height});
  if (!shell->today_ || !shell->bar_) return nullptr;
  SetForegroundWindow(shell->today_->Window());
  shell->HoldButtons();
  return shell;
}

void Shell::ShowToday() {
  SetForegroundWindow(today_->Window());
  SetFocus(today_->Window());
}

void Shell::OkButton() {
  HWND foreground = GetForegroundWindow();
  // OK does nothing when no window is in front or when the front window is one of the shell's own.
  if (foreground == nullptr || foreground == today_->Window() || foreground == bar_->Window()) return;
  if ((static_cast<DWORD>(GetWindowLong(foreground, GWL_EXSTYLE)) & kAsksForOkButton) != 0) {
    PostMessage(foreground, WM_COMMAND, IDOK, 0);
    return;
  }
  // Minimizing a program on the handheld only sends it behind: the Today
  // screen comes to the front.
  ShowToday();
}

std::optional<int> Shell::OpenStartMenu() {
  RECT bar{};
  GetWindowRect(bar_->Window(), &bar);
  return RunStartMenu(bar_->Window(), POINT{bar.left, bar.bottom});
}

void Shell::HoldButtons() {
  for (BYTE key = VK_APP1; key <= VK_APP4; ++key) {
    if (!RegisterHotKey(today_->Window(), key, MOD_WIN, key)) {
      // Another program holds the button (it borrowed it from a shell that
      // ended); the shell answers it only while it is in front.
      std::fprintf(stderr, "shell: the button %s is held by another program (%u)\n",
                   Utf16ToUtf8(ButtonKeyName(key)).c_str(), static_cast<unsigned>(GetLastError()));
    }
  }
}

bool Shell::PreTranslate(const MSG& msg) {
  if (msg.message == WM_HOTKEY) {
    // WM_HOTKEY carries the virtual key in the high word of lParam and the modifier flags in the
    // low word.
    const BYTE key = static_cast<BYTE>(HIWORD(msg.lParam));
    // Hot keys of other windows, and other keys, go on to normal dispatch.
    if (msg.hwnd != today_->Window() || !IsHardwareButton(key)) return false;
    // Only the press runs the binding; a release flagged with MOD_KEYUP is still swallowed.
    if ((LOWORD(msg.lParam) & MOD_KEYUP) == 0) PressButton(key);
    return true;
  }
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) return false;
  // This path serves buttons the shell could not register: their key messages arrive only while a
  // shell window has focus. Press and release are both consumed, but only the press acts.
  if (!IsHardwareButton(static_cast<BYTE>(msg.wParam))) return false;
  if (msg.message == WM_KEYDOWN) PressButton(static_cast<BYTE>(msg.wParam));
  return true;
}

void Shell::PressButton(BYTE virtualKey) {
  if (!IsHardwareButton(virtualKey)) return;
  Run(LookUpButton(virtualKey));
}

void Shell::Run(const ButtonBinding& binding) {
  // The foreground window is read before acting, so scroll and context-menu messages reach the
  // window that was in front at the press.
  HWND foreground = GetForegroundWindow();
  switch (binding.action) {
    case ButtonAction::Command:
      if (auto started = StartProgram(binding.commandLine); !started) {
        std::fprintf(stderr, "shell: cannot run %s: %s\n", Utf16ToUtf8(binding.commandLine).c_str(),
                     started.error().message.c_str());
      }
      return;
    case ButtonAction::Today:
      ShowToday();
      return;
    case ButtonAction::OkClose:
      OkButton();
      return;
    case ButtonAction::ScrollUp:
    case ButtonAction::ScrollDown:
      if (foreground != nullptr) {
        // For example, ScrollUp posts WM_VSCROLL with 0 and ScrollDown posts it with 1.
        PostMessage(foreground, WM_VSCROLL, binding.action == ButtonAction::ScrollUp ? kLineUp : kLineDown, 0);
      }
      return;
    case ButtonAction::ScrollLeft:
    case ButtonAction::ScrollRight:
      if (foreground != nullptr) {
        PostMessage(foreground, WM_HSCROLL, binding.action == ButtonAction::ScrollLeft ? kLineUp : kLineDown, 0);
      }
      return;
    case ButtonAction::ContextMenu:
      // An lParam of -1 tells the window that the request came from the keyboard and has no cursor
      // position.
      if (foreground != nullptr) PostMessage(foreground, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(foreground), -1);
      return;
    case ButtonAction::StartMenu:
      OpenStartMenu();
      return;
    case ButtonAction::InputPanel:
    case ButtonAction::Rotate:
      std::fprintf(stderr, "shell: the button's action %u is not available on this device\n",
                   static_cast<unsigned>(binding.action));
      return;
    case ButtonAction::Nothing:
      return;
  }
}

}  // namespace platform::shell
