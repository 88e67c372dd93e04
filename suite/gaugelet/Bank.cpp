/*
 * Holds the bank base's defaults, which each bank overrides in part, plus the text-drawing and
 * clock helpers the banks share.
 */
#include "Bank.h"

#include <platform/Clock.h>
#include <platform/Gdi.h>

#include "foundation/DpiScale.h"

namespace gaugelet {

void DrawCellText(const DrawArgs& args, const std::u16string& text, RECT box, UINT format) {
  // Each of the three DC settings is saved before drawing and put back afterwards in reverse
  // order, so the caller gets its DC as it was.
  const HGDIOBJ oldFont = SelectObject(args.dc, args.font);
  const int oldMode = SetBkMode(args.dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(args.dc, args.text);
  DrawText(args.dc, text.c_str(), static_cast<int>(text.size()), &box, format);
  SetTextColor(args.dc, oldColour);
  SetBkMode(args.dc, oldMode);
  SelectObject(args.dc, oldFont);
}

std::int64_t NowUtcMs() {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  FILETIME file{};
  SystemTimeToFileTime(&now, &file);
  // A FILETIME counts 100-ns intervals since 1601, so dividing by 10000 gives milliseconds.
  const std::uint64_t hundreds = (static_cast<std::uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  return static_cast<std::int64_t>(hundreds / 10000);
}

int Bank::Init(HINSTANCE instance, HWND owner) {
  instance_ = instance;
  owner_ = owner;
  return 1;
}
int Bank::Draw(const DrawArgs&) { return 1; }
// By default a sample reads nothing and asks for no repaint. TapTop and TapBottom report the tap
// as handled, so a tap reaches TapAt only when a bank overrides them to return 0.
int Bank::Sample() { return 0; }
bool Bank::WantsSample(DWORD) { return true; }
int Bank::TapTop(int) { return 1; }
int Bank::TapBottom(int) { return 1; }
int Bank::TapAt(int, int, int, BankSize) { return 0; }
int Bank::PenDown(int, int, int, BankSize) { return 1; }
int Bank::PenMove(int, int, int, BankSize) { return 0; }
int Bank::IsSingleArea() { return 0; }
int Bank::Width() { return DpiScale(kBaseWidth); }
int Bank::TopHeight(BankSize size) { return DpiScale(kBaseTopHeight[size]); }
int Bank::BottomHeight(BankSize size) { return DpiScale(kBaseBottomHeight[size]); }

}  // namespace gaugelet
