#pragma once
// What the control tests share: a parent window that records the
// WM_COMMAND codes and WM_NOTIFY codes its children send (while they are
// sent, since a notification's data lives only that long), and pen taps at
// client points of a window.

#include <functional>
#include <vector>

#include "WindowTestKit.h"
#include "platform/ComboBox.h"
#include "platform/CommonControls.h"

namespace platform::testing {

struct ParentLog {
  std::vector<int> commands;  // HIWORD(wParam) of WM_COMMAND, in order
  std::vector<UINT> notices;  // NMHDR code of WM_NOTIFY, in order
};

// A top-level parent filling the screen below the title band. answer, when
// given, answers WM_NOTIFY (after it is logged).
HWND CreateParent(ParentLog& log, std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> answer = {});

POINT ToScreen(HWND window, int x, int y);
// Pen down and up at a client point, each followed by dispatching.
void TapClient(StandaloneScreen& screen, HWND window, int x, int y);
// Pen down at one client point, moves to another, up there.
void DragClient(StandaloneScreen& screen, HWND window, POINT from, POINT to);
void Press(StandaloneScreen& screen, BYTE key);

}  // namespace platform::testing
