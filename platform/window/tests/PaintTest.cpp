// Painting on the standalone screen: erasing with the class brush, clipping
// of children and siblings, paint DCs, window DCs, composition of top-level
// windows, frames and the busy mark, read back as pixels.
#include <map>

#include "WindowTestKit.h"
#include "platform/Gdi.h"

namespace platform::testing {
namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A class that paints nothing but its background in one colour.
LPCWSTR SolidClass(COLORREF color) {
  // Caches one registered class per colour for the whole run, so each colour's class and brush are
  // made only once and later calls just look the name up. The map's nodes keep each stored string
  // in place, so the returned pointer stays valid while the map lives.
  static std::map<COLORREF, std::u16string> names;
  auto it = names.find(color);
  if (it != names.end()) return it->second.c_str();
  // The suffix comes from how many colours are already known: the first colour gets A, the second
  // B, and so on, so two colours never share a class name.
  std::u16string name = u"VoltoraSolid" + std::u16string(1, static_cast<char16_t>(u'A' + names.size()));
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = DefWindowProc;
  windowClass.hbrBackground = CreateSolidBrush(color);
  windowClass.lpszClassName = name.c_str();
  RegisterClass(&windowClass);
  // The pointer returned points into the string stored in the map, not into the local that was
  // moved from.
  return names.emplace(color, std::move(name)).first->second.c_str();
}

// Creates a window of the solid class for that colour, with no menu, instance or creation data;
// pass WS_CHILD and a parent to make a child.
HWND Solid(COLORREF color, DWORD style, int x, int y, int width, int height, HWND parent = nullptr, DWORD exStyle = 0) {
  return CreateWindowEx(exStyle, SolidClass(color), u"", style, x, y, width, height, parent, nullptr, nullptr, nullptr);
}

class PaintTest : public WindowTest {
 protected:
  // Reads the composed screen in screen coordinates, not in any window's client coordinates.
  COLORREF At(int x, int y) { return Screen().Pixel(POINT{x, y}); }
  // The colour of pixels that no window covers.
  COLORREF Desktop() const { return GetSysColor(COLOR_BACKGROUND); }
};

TEST_F(PaintTest, TheClassBrushErasesAndThePixelsReachTheScreen) {
  HWND window = Solid(kRed, WS_VISIBLE, 10, 30, 100, 100);
  // Creating a visible window does not paint it, so the desktop still shows until the update is
  // processed.
  EXPECT_EQ(At(50, 50), Desktop());
  ASSERT_TRUE(UpdateWindow(window));
  EXPECT_EQ(At(10, 30), kRed);
  // The window spans x 10..109 and y 30..129. The right edge at 110 lies outside it, so the
  // desktop shows there.
  EXPECT_EQ(At(109, 129), kRed);
  EXPECT_EQ(At(110, 129), Desktop());
  EXPECT_EQ(At(5, 5), Desktop());
}

TEST_F(PaintTest, ChildrenAreClippedOutOfTheirParentAndSiblingsByThoseInFront) {
  HWND parent = Solid(kWhite, WS_VISIBLE, 0, 0, 200, 200);
  // front is created first and ends up above back, so red shows at (60, 60), which lies inside
  // both.
  HWND front = Solid(kRed, WS_CHILD | WS_VISIBLE, 20, 20, 60, 60, parent);
  HWND back = Solid(kBlue, WS_CHILD | WS_VISIBLE, 50, 50, 60, 60, parent);
  Pump();
  EXPECT_EQ(At(10, 10), kWhite);
  EXPECT_EQ(At(30, 30), kRed);
  EXPECT_EQ(At(60, 60), kRed);  // where they overlap, the one in front shows
  EXPECT_EQ(At(100, 100), kBlue);
  // Repainting the parent or the back child leaves the children in front
  // of them alone.
  InvalidateRect(parent, nullptr, TRUE);
  // The erase flag is TRUE, so both are erased with their class brush again. The checks below show
  // that the erase stays clipped to the parts that are uncovered.
  InvalidateRect(back, nullptr, TRUE);
  Pump();
  EXPECT_EQ(At(30, 30), kRed);
  EXPECT_EQ(At(60, 60), kRed);
  EXPECT_EQ(At(100, 100), kBlue);
  // Bringing the back child forward uncovers it.
  SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  EXPECT_EQ(At(60, 60), kBlue);
  // (30, 30) lies outside back's 50..109 span, so front still shows there.
  EXPECT_EQ(At(30, 30), kRed);
  (void)front;
}

TEST_F(PaintTest, AChildThatMovesUncoversItsParent) {
  HWND parent = Solid(kWhite, WS_VISIBLE, 0, 0, 200, 200);
  HWND child = Solid(kRed, WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, parent);
  Pump();
  ASSERT_EQ(At(20, 20), kRed);
  // Before anything is pumped, the parent's update rect must already cover the child's old spot, x
  // 10..49.
  MoveWindow(child, 100, 100, 40, 40, TRUE);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(parent, &update, FALSE));
  EXPECT_LE(update.left, 10);
  EXPECT_GE(update.right, 50);
  Pump();
  EXPECT_EQ(At(20, 20), kWhite);
  EXPECT_EQ(At(120, 120), kRed);
}

TEST_F(PaintTest, APaintDcDrawsOnlyWhereTheUpdateRegionIs) {
  HWND window = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               [](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                 if (message != WM_PAINT) return std::nullopt;
                                 PAINTSTRUCT paint;
                                 HDC dc = BeginPaint(self, &paint);
                                 RECT all{0, 0, 100, 100};
                                 // This fills the whole client area, but the DC from BeginPaint is
                                 // clipped to the update region, so only the invalidated pixels
                                 // change.
                                 FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                                 EndPaint(self, &paint);
                                 return 0;
                               });
  Pump();
  ASSERT_EQ(At(50, 50), kBlack);
  HDC dc = GetDC(window);
  RECT all{0, 0, 100, 100};
  // A plain window DC is not clipped to the update region, so this turns the whole window white
  // without queuing a paint.
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window, dc);
  RECT spot{10, 10, 20, 20};
  RECT other{60, 60, 70, 70};
  // Two separate rectangles are invalidated with no erase. The update region is their union, not
  // their bounding box, which is why (15, 65), between them, stays white.
  InvalidateRect(window, &spot, FALSE);
  InvalidateRect(window, &other, FALSE);
  Pump();
  EXPECT_EQ(At(15, 15), kBlack);
  EXPECT_EQ(At(65, 65), kBlack);
  EXPECT_EQ(At(40, 40), kWhite);
  EXPECT_EQ(At(15, 65), kWhite);
}

TEST_F(PaintTest, WindowDcPixelsShowWhenTheDcIsReleased) {
  HWND window = Solid(kWhite, WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Drawing through GetDC does not reach the screen while the DC is still held.
  EXPECT_EQ(At(50, 50), kWhite);
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  EXPECT_EQ(At(50, 50), kBlack);
  // Releasing the same DC a second time returns 0.
  EXPECT_EQ(ReleaseDC(window, dc), 0);
  // GetDC on a handle that is not a window gives null.
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7000'0000))), nullptr);
}

TEST_F(PaintTest, TopLevelWindowsComposeInZOrderAndCarryTheirPixels) {
  HWND back = Solid(kRed, WS_VISIBLE, 0, 0, 100, 100);
  HWND front = Solid(kBlue, WS_VISIBLE, 50, 50, 100, 100);
  Pump();
  EXPECT_EQ(At(75, 75), kBlue);
  // Making back the foreground window raises it at once, and the pixel changes without any
  // pumping.
  SetForegroundWindow(back);
  EXPECT_EQ(At(75, 75), kRed);
  // Moving a top-level window needs no painting: its pixels go with it.
  MoveWindow(back, 120, 0, 100, 100, TRUE);
  EXPECT_EQ(Pump(), 0);
  EXPECT_EQ(At(130, 10), kRed);
  EXPECT_EQ(At(75, 75), kBlue);
  // back now sits at x 120..219, so its old spot at (10, 10) shows the desktop, and front still
  // covers (75, 75).
  EXPECT_EQ(At(10, 10), Desktop());
  ShowWindow(front, SW_HIDE);
  // Hiding or destroying a window uncovers the desktop at once, with no pump.
  EXPECT_EQ(At(75, 75), Desktop());
  DestroyWindow(back);
  EXPECT_EQ(At(130, 10), Desktop());
}

TEST_F(PaintTest, AGrowingWindowPaintsOnlyItsNewPartsUnlessItsClassRedrawsAll) {
  HWND window = Solid(kWhite, WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  MoveWindow(window, 0, 0, 150, 100, TRUE);
  RECT update;
  // Without CS_HREDRAW or CS_VREDRAW, only the new strip, x 100..149, becomes invalid.
  ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
  EXPECT_EQ(update.left, 100);
  EXPECT_EQ(update.right, 150);
  Pump();
  EXPECT_EQ(At(140, 50), kWhite);

  WNDCLASS windowClass{};
  // With these class styles, a size change invalidates the whole client area, x 0..149.
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = DefWindowProc;
  windowClass.lpszClassName = u"VoltoraRedraw";
  RegisterClass(&windowClass);
  HWND redraw =
      CreateWindowEx(0, u"VoltoraRedraw", u"", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  Pump();
  MoveWindow(redraw, 0, 0, 150, 100, TRUE);
  ASSERT_TRUE(GetUpdateRect(redraw, &update, FALSE));
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.right, 150);
  DestroyWindow(redraw);
  // The class is unregistered only after its window is gone, which frees the name again.
  UnregisterClass(u"VoltoraRedraw", nullptr);
}

TEST_F(PaintTest, FramedWindowsGetNcPaintBeforeEraseAndShowTheirActivation) {
  HWND dialog = CreateRecorded(0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 40, 200, 150);
  Pump();
  // WM_PAINT is logged before the frame and background messages, which arrive while it is being
  // handled. WM_NCPAINT comes before WM_ERASEBKGND.
  EXPECT_EQ(MessageNames(Log().Of(dialog, {WM_PAINT, WM_NCPAINT, WM_ERASEBKGND})),
            (std::vector<std::string>{"WM_PAINT", "WM_NCPAINT", "WM_ERASEBKGND"}));
  // The window's top-left pixel shows the frame colour.
  EXPECT_EQ(At(20, 40), GetSysColor(COLOR_WINDOWFRAME));
  // The caption's lower left corner, clear of the title.
  const POINT caption{22, 40 + 1 + 22};
  EXPECT_EQ(At(caption.x, caption.y), GetSysColor(COLOR_ACTIVECAPTION));
  // A new visible top-level window takes activation, so the dialog's caption switches to the
  // inactive colour.
  HWND other = Solid(kWhite, WS_VISIBLE, 0, 200, 50, 50);
  Pump();
  EXPECT_EQ(At(caption.x, caption.y), GetSysColor(COLOR_INACTIVECAPTION));
  (void)other;
}

TEST_F(PaintTest, TheBusyMarkShowsWhileTheWaitCursorIsSet) {
  const POINT centre{120, 160};
  const COLORREF before = At(centre.x, centre.y);
  // Setting the wait cursor draws the busy mark at once, with no pump. SetCursor returns the
  // cursor it replaced, which is restored below.
  const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  EXPECT_EQ(At(centre.x, centre.y), kWhite);
  EXPECT_EQ(At(centre.x - 9, centre.y - 9), kBlack);
  SetCursor(previous);
  // Restoring the previous cursor brings back exactly the pixel that was there before the mark.
  EXPECT_EQ(At(centre.x, centre.y), before);
}

TEST_F(PaintTest, WindowsOfAnotherThreadPaintThere) {
  UiThread ui;
  HWND window = nullptr;
  // The window belongs to the UI thread, so its paint messages must be pumped there, while this
  // thread's screen read still sees the result.
  ui.Run([&] { window = Solid(kBlue, WS_VISIBLE, 0, 0, 100, 100); });
  ui.Run([] { Pump(); });
  EXPECT_EQ(At(50, 50), kBlue);
  ui.Run([&] { DestroyWindow(window); });
  EXPECT_EQ(At(50, 50), Desktop());
}

class RotatedPaintTest : public PaintTest {
 protected:
  // Gives the screen a landscape size at 96 DPI, which GetSystemMetrics must then report.
  ScreenInfo ScreenSize() const override { return ScreenInfo{320, 240, 96}; }
};

TEST_F(RotatedPaintTest, TheGdiSeesTheSameScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
  // CW_USEDEFAULT fills the screen below the title bar, from (0, 26) to (320, 240) here. So row 25
  // stays desktop and the last pixel, (319, 239), is red.
  HWND window = Solid(kRed, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  Pump();
  EXPECT_EQ(At(319, 239), kRed);
  EXPECT_EQ(At(319, 25), Desktop());
  // A screen DC from GetDC(nullptr) reads the same pixels as the screen helper.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 300, 200), kRed);
  ReleaseDC(nullptr, screen);
  (void)window;
}

TEST_F(PaintTest, SetParentRepaintsBothPlacesAcrossTopLevelWindows) {
  HWND left = Solid(kWhite, WS_VISIBLE, 0, 30, 100, 100);
  HWND right = Solid(kBlack, WS_VISIBLE, 120, 30, 100, 100);
  HWND child = Solid(kRed, WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, left);
  HWND sibling = Solid(kBlue, WS_CHILD | WS_VISIBLE, 0, 0, 60, 60, right);
  Pump();
  ASSERT_EQ(At(20, 50), kRed);
  ASSERT_EQ(At(130, 40), kBlue);
  // SetParent returns the child's old parent.
  EXPECT_EQ(SetParent(child, right), left);
  Pump();
  // The old place shows its parent again; the child sits at the same
  // client position in the other window, in front of its new sibling.
  EXPECT_EQ(At(20, 50), kWhite);
  // The child keeps its client position (10, 10), which puts it at screen x 130..159 and y 40..69
  // inside right. (125, 35) lies outside it and shows the sibling.
  EXPECT_EQ(At(135, 45), kRed);
  EXPECT_EQ(At(125, 35), kBlue);
  EXPECT_EQ(GetWindow(right, GW_CHILD), child);
  // The moved child goes to the top of its new siblings' z order.
  EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), sibling);
  // Painting the new sibling again leaves the child in front of it alone.
  InvalidateRect(sibling, nullptr, TRUE);
  Pump();
  EXPECT_EQ(At(135, 45), kRed);
}

TEST_F(PaintTest, AHiddenChildMovesWithoutShowing) {
  HWND parent = Solid(kWhite, WS_VISIBLE, 0, 30, 200, 100);
  HWND holder = Solid(kBlue, WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, parent);
  // Without WS_VISIBLE, the child is hidden from the start.
  HWND child = Solid(kRed, WS_CHILD, 10, 10, 30, 30, parent);
  Pump();
  EXPECT_EQ(SetParent(child, holder), parent);
  Pump();
  // The child's spot in holder, screen x 110..139 and y 40..69, still shows holder's blue until
  // the child is shown.
  EXPECT_EQ(At(120, 50), kBlue);
  ShowWindow(child, SW_SHOW);
  Pump();
  EXPECT_EQ(At(120, 50), kRed);
}

}  // namespace
}  // namespace platform::testing
