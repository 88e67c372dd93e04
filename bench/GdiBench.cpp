// What users feel of the GDI: filling and copying whole screens, the
// colour-keyed icon blits the hub and the Today bars draw, and short labels.
#include <benchmark/benchmark.h>

#include <string_view>

#include "platform/Gdi.h"
#include "platform/WideText.h"

namespace {

// A memory DC over a 32-bit DIB section, as the suite's back buffers are.
class Buffer {
 public:
  // The negative height makes the DIB top-down, so row 0 is the top row; at 32 bits a 480x640
  // buffer is 1,228,800 bytes. The bitmap replaced in the DC is kept in old_ for the destructor.
  Buffer(int width, int height) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  // The original bitmap is selected back before the DIB is deleted, and the DC is deleted last.
  ~Buffer() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

void FullFill(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  Buffer buffer(width, height);
  HBRUSH brush = CreateSolidBrush(RGB(169, 169, 121));
  const RECT all{0, 0, width, height};
  for (auto _ : state) benchmark::DoNotOptimize(FillRect(buffer.dc(), &all, brush));
  // The items count pixels, so the rate reads as pixels per second; one 240x320 fill counts as
  // 76,800.
  state.SetItemsProcessed(state.iterations() * width * height);
  DeleteObject(brush);
}
BENCHMARK(FullFill)->Args({240, 320})->Args({480, 640});

void FullScreenBitBlt(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  Buffer back(width, height), screen(width, height);
  for (auto _ : state) benchmark::DoNotOptimize(BitBlt(screen.dc(), 0, 0, width, height, back.dc(), 0, 0, SRCCOPY));
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(FullScreenBitBlt)->Args({240, 320})->Args({480, 640});

void ColorKeyBlit32(benchmark::State& state) {
  // The sprite is filled magenta and a circle is drawn over it with the DC's default pen and
  // brush. The magenta corners are the colour key, so TransparentBlt copies only the circle's
  // pixels to (100,100).
  Buffer sprite(32, 32), target(240, 320);
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  const RECT all{0, 0, 32, 32};
  FillRect(sprite.dc(), &all, magenta);
  Ellipse(sprite.dc(), 2, 2, 30, 30);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        TransparentBlt(target.dc(), 100, 100, 32, 32, sprite.dc(), 0, 0, 32, 32, RGB(255, 0, 255)));
  }
  DeleteObject(magenta);
}
BENCHMARK(ColorKeyBlit32);

void ShortText(benchmark::State& state) {
  Buffer buffer(240, 40);
  LOGFONT logFont{};
  logFont.lfHeight = 13;
  logFont.lfWeight = FW_NORMAL;
  // range(0) chooses between DEFAULT_QUALITY and CLEARTYPE_QUALITY, so the two runs compare plain
  // and ClearType rendering of the same 13-pixel Tahoma.
  logFont.lfQuality = static_cast<BYTE>(state.range(0));
  platform::CopyWide(logFont.lfFaceName, LF_FACESIZE, u"Tahoma");
  HFONT font = CreateFontIndirect(&logFont);
  HGDIOBJ old = SelectObject(buffer.dc(), font);
  // TRANSPARENT draws the glyphs without filling a background box behind them.
  SetBkMode(buffer.dc(), TRANSPARENT);
  constexpr std::u16string_view kLabel = u"Vimo Store";
  for (auto _ : state) {
    benchmark::DoNotOptimize(TextOut(buffer.dc(), 4, 4, kLabel.data(), static_cast<int>(kLabel.size())));
  }
  // The previous font is restored before the new one is deleted.
  SelectObject(buffer.dc(), old);
  DeleteObject(font);
}
BENCHMARK(ShortText)->Arg(DEFAULT_QUALITY)->Arg(CLEARTYPE_QUALITY);

}  // namespace
