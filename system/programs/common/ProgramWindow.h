#pragma once
// The main window of the platform's own programs: a top-level window full
// screen below the title bar, with an OK box in its top right corner. OK
// (a tap on the box, WM_COMMAND IDOK from the shell's title bar, or
// WM_CLOSE) destroys it, and the destruction ends the program's message
// loop. Programs derive from it and draw and take taps in client
// coordinates below the header line that holds the title and the OK box.

#include <string>

#include "platform/Window.h"

namespace platform::programs {

class ProgramWindow {
 public:
  virtual ~ProgramWindow();
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;

  // Registers className (once per process) and creates the window titled
  // title. False when the window could not be made.
  bool Create(HINSTANCE instance, const std::u16string& className, const std::u16string& title);
  HWND Handle() const { return window_; }

  // Height of the header line at the top of the client area.
  static constexpr int kHeaderHeight = 20;
  // Where the OK box sits, in client coordinates of a window of width.
  static RECT OkBox(int width);

  // Runs the calling thread's message loop until the program quits;
  // returns the exit code PostQuitMessage gave.
  static int RunMessageLoop();

  // Repaints the window.
  void Refresh() const;

 protected:
  ProgramWindow() = default;

  // Draws the content below the header; area is the content's rectangle.
  virtual void PaintContent(HDC dc, const RECT& area) = 0;
  // A tap at point (client coordinates) below the header.
  virtual void Tap(POINT) {}
  virtual void KeyDown(WPARAM) {}
  virtual void Timer(UINT_PTR) {}
  // Any other message; return true when handled, with result set.
  virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

 private:
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();

  HWND window_ = nullptr;
  std::u16string title_;
};

}  // namespace platform::programs
