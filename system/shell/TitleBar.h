#pragma once
// The title bar: a top-level window at (0,0), the screen's full width and
// kTitleBarHeight96 pixels at 96 dpi (twice that at 192), which the suite
// finds by exactly that rectangle. From the left: the Start button, the
// foreground program's title, the time (device clock, local time) and the
// OK button at the right end. It is topmost, so programs' windows sit
// below it. It wakes only when something it shows changed: as a shell hook
// window it hears when the foreground window or that window's title
// changes, and its clock timer fires at the next minute boundary. It paints
// only when the title or the time it shows changed, and only the time when
// nothing else did. A program in front that
// asked with SHFullScreen hides the bar or its Start button while it stays
// in front.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "shellhelpers/ShellWindowStates.h"

namespace platform::shell {

class TitleBar {
 public:
  static constexpr const char16_t* kClassName = kTitleBarClassName;
  // How long until the next minute of local time begins, given the
  // seconds and milliseconds of the current one.
  static UINT MsToNextMinute(WORD second, WORD milliseconds);

  struct Actions {
    std::function<void()> start;  // a tap on the Start button
    std::function<void()> ok;     // a tap on the OK button
  };

  static std::unique_ptr<TitleBar> Create(Actions actions);
  ~TitleBar();
  TitleBar(const TitleBar&) = delete;
  TitleBar& operator=(const TitleBar&) = delete;

  HWND Window() const { return window_; }
  // The rectangle the bar has on a screen of this width at this dpi.
  static RECT BarRect(int screenWidth, int dpi);
  // What the bar shows now.
  const std::u16string& Title() const { return title_; }
  const std::u16string& Time() const { return time_; }
  // Reads the foreground title and the time again; true when they changed.
  bool Refresh();
  // Full-screen programs hide the bar; they show it again when done.
  void Show(bool shown);
  // Whether the Start button shows (a program in front may hide it).
  bool StartIconShown() const { return !startHidden_; }

  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  explicit TitleBar(Actions actions) : actions_(std::move(actions)) {}
  void Paint();
  void Tap(int x);
  // Records a window's SHFullScreen flags.
  void NoteFullScreen(HWND window, DWORD state);
  // Hides or shows the bar and the Start button as the window in front
  // asked; windows that are gone are forgotten.
  void ApplyForegroundWishes();
  // The foreground window, its title or the time changed.
  void Update();
  // Sets the clock timer to the next minute boundary.
  void ArmClock();
  // The width of the time text as the bar draws it.
  int TimeWidth() const;

  struct Wishes {
    bool barHidden = false;
    bool startHidden = false;
  };

  HWND window_ = nullptr;
  Actions actions_;
  std::u16string title_;
  std::u16string time_;
  UINT fullScreenMessage_ = 0;
  UINT shellHookMessage_ = 0;
  // Where the time was painted last, and its width then (-1: not yet).
  RECT timeArea_{0, 0, 0, 0};
  int paintedTimeWidth_ = -1;
  std::map<HWND, Wishes> wishes_;
  bool barHidden_ = false;
  bool startHidden_ = false;
};

}  // namespace platform::shell
