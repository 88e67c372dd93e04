#pragma once
// The hub program: single instance, the hub window and its message loop.
// Start-up and the loop are separate calls, so that tests run both starts
// of the single-instance rule in one process, and drive the window with the
// loop's own dispatch.
//
// One CHubApp owns the hub window at a time; the window procedures reach
// it through that ownership. Only the UI thread uses it.

#include <platform/Accelerators.h>
#include <platform/ShellHelpers.h>
#include <platform/Types.h>
#include <platform/WindowTypes.h>

#include <memory>

#include "CHubPane.h"
#include "foundation/CNibLocale.h"

class CHubApp {
 public:
  // Reads the screen's dpi and makes the pane, which loads plug-ins from
  // pluginFolder (with its trailing backslash; empty: the program's own
  // folder).
  explicit CHubApp(std::u16string pluginFolder = {});
  // Destroys the pane, which tears the plug-ins down.
  virtual ~CHubApp();
  CHubApp(const CHubApp&) = delete;
  CHubApp& operator=(const CHubApp&) = delete;

  // Start-up up to the message loop: reads the suite language, whose
  // translations of the About box and the menu bar the hub then uses;
  // parses the command line; when a hub
  // already runs (found by class and title) brings it to the front, posts
  // it WM_HUB_SELECT with the requested tab if there is one, and returns
  // null; otherwise registers the class and creates the hub window, which
  // lays the pane out with the requested tab (Vimo Time when none). Null
  // also when the window cannot be created: the program then ends with 0.
  HWND Start(HINSTANCE instance, LPCWSTR commandLine);
  // Shows the window, loads the accelerators and runs the loop until
  // WM_QUIT; returns its exit code.
  int Run(int show);
  // The loop's handling of one message: the hub's accelerators first (for
  // the hub window, whichever window has the focus), else translated and
  // dispatched.
  void Dispatch(MSG* msg);

  HWND Window() const { return hwndHub; }
  CHubPane& Pane() { return *pane; }

  HWND hwndHub = nullptr;
  // The shell menu bar, created hidden and kept hidden: the hub has no
  // visible menu, but the shell sizes windows that have one.
  HWND hwndMenuBar = nullptr;
  int requestedTab = kNoTabRequest;
  int screenWidth = 0;
  // The hub's language, read at every start.
  CNibLocale locale;

 private:
  static LRESULT HubProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The pane dialog's procedure (template IDD_PANE).
  static BOOL PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static HWND CreatePane(HWND hub, CHubPane* pane);
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void PlaceFullScreen() const;
  // Task bar and Start icon shown, input-panel button hidden, menu bar
  // hidden.
  void SetShellState(HWND window) const;
  void PaintPane(HWND pane) const;
  // Grows the window back over the room the shell left for its hidden menu
  // bar (FrameReclaimingMenuBar).
  void ReclaimMenuBarRoom() const;

  HINSTANCE instance_ = nullptr;
  HACCEL accelerators_ = nullptr;
  SHACTIVATEINFO activation{};
  std::unique_ptr<CHubPane> pane;
};
