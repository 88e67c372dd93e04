#include "foundation/DpiScale.h"

#include <platform/Gdi.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>

namespace {

// Both values in one word, so that a reader never sees dpiX of one reading
// with dpiY of another. Zero means "not read yet".
std::atomic<std::uint64_t> cachedMetrics{0};

std::uint64_t Pack(const ScreenMetrics& metrics) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(metrics.dpiX)) << 32) |
         static_cast<std::uint32_t>(metrics.dpiY);
}

ScreenMetrics Unpack(std::uint64_t packed) {
  return ScreenMetrics{static_cast<int>(packed >> 32), static_cast<int>(packed & 0xFFFFFFFFu)};
}

// A screen DC for the length of one query.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_ != nullptr) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace

ScreenMetrics ReadScreenMetrics() {
  ScreenMetrics metrics;
  const ScreenDc screen;
  if (screen.Get() != nullptr) {
    // A DC that reports nonsense would make every layout of the suite
    // collapse; such a reading keeps the handheld's usual 96 dpi.
    const int x = GetDeviceCaps(screen.Get(), LOGPIXELSX);
    const int y = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    if (x > 0) metrics.dpiX = x;
    if (y > 0) metrics.dpiY = y;
  }
  cachedMetrics.store(Pack(metrics), std::memory_order_release);
  return metrics;
}

ScreenMetrics GetScreenMetrics() {
  const std::uint64_t packed = cachedMetrics.load(std::memory_order_acquire);
  if (packed != 0) return Unpack(packed);
  return ReadScreenMetrics();
}

int DpiScale(int v) {
  const std::int64_t scaled = (static_cast<std::int64_t>(v) * GetScreenMetrics().dpiX + 48) / 96;
  return static_cast<int>(std::clamp<std::int64_t>(scaled, INT_MIN, INT_MAX));
}

BOOL IsLandscape() { return GetSystemMetrics(SM_CYSCREEN) < DpiScale(320) ? TRUE : FALSE; }

BOOL IsVga() {
  const ScreenDc screen;
  if (screen.Get() == nullptr) return FALSE;
  return (GetDeviceCaps(screen.Get(), HORZRES) == 640 || GetDeviceCaps(screen.Get(), VERTRES) == 640) ? TRUE : FALSE;
}
