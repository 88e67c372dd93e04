#pragma once
// A bank: one cell of the bar, a small gauge with its own sampling, drawing
// and taps. Each kind is one object for the whole library; when two slots
// show the same kind both cells point to it and the slot index passed to
// Draw and the taps tells them apart (it selects the slot's display
// settings).
//
// Threads: Sample runs on the sampling worker; everything else on the item
// window's thread. A bank keeps what Sample reads behind its own lock (see
// Guarded.h) and Draw paints from a copy taken under it.
//
// Lengths are device pixels: a bank scales its 96-dpi numbers with DpiScale.

#include <platform/GdiText.h>
#include <platform/GdiTypes.h>
#include <platform/Types.h>

#include <cstdint>
#include <string>

#include "GaugeletSettings.h"

namespace gaugelet {

// What Draw is given: the cell's rectangle in the paint DC, the bar's font
// and text colour, the size, the slot (0-5, or 6 for the pseudo-slot of
// another program's call) and whether the cell has the keyboard focus.
struct DrawArgs {
  HDC dc = nullptr;
  RECT cell{};
  HFONT font = nullptr;
  COLORREF text = 0;
  BankSize size = kSmall;
  int slot = 0;
  bool focused = false;
  // The display mode for the pseudo-slot of another program's call; -1
  // takes the slot's setting.
  int mode = -1;
};

class Bank {
 public:
  virtual ~Bank() = default;

  virtual int Init(HINSTANCE instance, HWND owner);
  virtual int Draw(const DrawArgs& args);
  // Nonzero when the bank must be repainted.
  virtual int Sample();
  // Whether a Sample at this tick would read anything: the worker is not
  // woken for banks that would not. Any thread; cheap.
  virtual bool WantsSample(DWORD tick);
  // Taps on the gauge and the text area; nonzero when handled.
  virtual int TapTop(int slot);
  virtual int TapBottom(int slot);
  // A tap the area taps left unhandled, at (x, y) inside the cell.
  virtual int TapAt(int x, int y, int slot, BankSize size);
  virtual int PenDown(int x, int y, int slot, BankSize size);
  // Nonzero to repaint.
  virtual int PenMove(int x, int y, int slot, BankSize size);
  // Nonzero when the whole cell is one tap target.
  virtual int IsSingleArea();
  virtual int Width();
  virtual int TopHeight(BankSize size);
  virtual int BottomHeight(BankSize size);

 protected:
  HINSTANCE instance_ = nullptr;
  HWND owner_ = nullptr;
};

// Draws a cell's text in the bar's font and text colour over what is
// there, and leaves the DC as it found it.
void DrawCellText(const DrawArgs& args, const std::u16string& text, RECT box, UINT format = DT_CENTER | DT_SINGLELINE);

// The system time (UTC) in milliseconds since 1601, which the banks'
// 5-s and 10-s rules measure on.
std::int64_t NowUtcMs();

// The heights of the base at 96 dpi, by size.
inline constexpr int kBaseTopHeight[3] = {30, 21, 15};
inline constexpr int kBaseBottomHeight[3] = {13, 12, 0};
inline constexpr int kBaseWidth = 49;

}  // namespace gaugelet
