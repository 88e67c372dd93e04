#pragma once
// Where the running program lives, where the suite was installed, which
// generation of the platform this is, and the difference of two times of
// day. The drawing operations of the suite's toolkit are members too.

#include <platform/GdiTypes.h>
#include <platform/Types.h>
#include <platform/Version.h>

#include <memory>

class CNibString;

class CNibUtility {
 public:
  static CNibUtility* Instance();
  static void DeleteInstance();

  CNibUtility();
  virtual ~CNibUtility();
  CNibUtility(const CNibUtility&) = delete;
  CNibUtility& operator=(const CNibUtility&) = delete;

  // The folder of the running program's executable with its trailing
  // backslash (for a DLL, the program that loaded it). Cached on first use.
  BOOL GetModuleDir(LPWSTR out);
  // The folder the platform's installer recorded; out untouched on failure.
  BOOL GetInstallDir(LPWSTR out) const;
  // 0-4: the generation of the platform by its version.
  int GetPlatformClass();
  // a - b in milliseconds, by time of day only (the dates are ignored).
  static double TimeDiffMs(const SYSTEMTIME& a, const SYSTEMTIME& b);

  // Drawing (CNibUtilityDrawing.cpp). These use none of the object's state.
  // Coordinates are logical coordinates of hdc; nothing is drawn outside the
  // given rectangle or the DC's clip, and a failed font or DC creation, a
  // null handle or an empty rectangle simply draws nothing.

  // One line of text with a font made for this call: height in pixels (cell
  // height when positive), weight as FW_*, angle in degrees (escapement and
  // orientation), ClearType quality when clearType is TRUE. y is the top of
  // the text; align 0 anchors its left edge at x, 1 its centre, any other
  // value its right edge. The background mode is left transparent and the
  // text colour left at colour; the DC's font is restored.
  void DrawLabel(int x, int y, int height, int weight, LPCWSTR faceName, LPCWSTR text, HDC hdc, COLORREF colour,
                 int align, int angle, BOOL clearType) const;
  // The same with a ready font, which the caller keeps; the DC's font and
  // text colour are restored afterwards.
  void DrawLabelWithFont(int x, int y, LPCWSTR text, HDC hdc, HFONT font, COLORREF colour, int align) const;
  // Fills [left, right) x [top, bottom) with the suite's gradient from `from`
  // to `to`: by rows (vertical, a sine blend that never quite reaches `to`)
  // or by columns (linear). One pixel is set per row or column and the rest
  // is copied in blocks.
  void GradientFill(HDC hdc, int left, int top, int right, int bottom, COLORREF from, COLORREF to, BOOL vertical) const;
  void GradientHorizontal(HDC hdc, int left, int top, int right, int bottom, COLORREF from, COLORREF to) const;
  // A box filled with the horizontal gradient RGB(169, 169, 121) to white,
  // inset 3 pixels left and right, 1 at the top and 3 at the bottom, drawn
  // with bodyPen and brush and outlined with outlinePen. The DC's pen and
  // brush are restored.
  void DrawPanel(HDC hdc, int left, int top, int right, int bottom, HPEN bodyPen, HPEN outlinePen, HBRUSH brush) const;
  // The striped background of a window's client area: rows 0-1 of columns
  // 0-175 (not scaled) get the horizontal gradient a1 to a2, rows 2-3 b1 to
  // b2, and that four-row pattern repeats, at the client's full width, down
  // to the client's height. Nothing is drawn for a window that is not one.
  void DrawStripes(HDC hdc, HWND window, COLORREF a1, COLORREF a2, COLORREF b1, COLORREF b2) const;

  static constexpr int kModuleDirLength = 256;
  static constexpr int kInstallDirLength = 260;

 private:
  CNibString* strings;
  WCHAR moduleDir[kModuleDirLength] = {};
  HMODULE soundLibrary = nullptr;
  void* playEventSoundScript = nullptr;
  void* stopEventSounds = nullptr;
  std::unique_ptr<OSVERSIONINFO> version;
};
