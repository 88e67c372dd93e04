// Device contexts, the screen's capabilities and the system colours.
#include <atomic>

#include "gdi/DisplayDc.h"
#include "gdi/GdiLookup.h"
#include "gdi/Screen.h"
#include "gdi/SysColors.h"
#include "platform/Gdi.h"

namespace platform {
namespace {

// The window DC provider stays null until SetWindowDcProvider is called. GetDC and ReleaseDC
// consult it only for a non-null window, and it is atomic so it can be swapped while other threads
// read it.
std::atomic<WindowDcProvider*> windowDcProvider{nullptr};

// Registers a new DC in the handle table and records the resulting handle value in the context
// itself. When the table is full, ERROR_NOT_ENOUGH_MEMORY is set and NULL returned, and the
// context is dropped with its last reference here.
HDC AddDc(std::shared_ptr<DeviceContext> dc) {
  const std::uintptr_t value = GdiObjectTable::Instance().Add(dc);
  if (value == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  dc->selfHandle = value;
  return MakeHandle<HDC>(value);
}

}  // namespace

// A null frame gives NULL without setting a last error.
HDC CreateDisplayDc(std::shared_ptr<Surface> frame, POINT origin, ClipList visible) {
  if (!frame) return nullptr;
  return AddDc(DeviceContext::CreateDisplay(std::move(frame), origin, std::move(visible)));
}

// Only display DCs are moved or reclipped; a memory DC's handle is refused with false.
bool UpdateDisplayDc(HDC dc, POINT origin, ClipList visible) {
  auto context = LookupDc(dc);
  if (!context || context->DcType() != DeviceContext::Type::Display) return false;
  context->SetGeometry(origin, std::move(visible));
  return true;
}

// Memory DCs are refused, so ReleaseDC with a null window cannot delete a memory DC. Unlike
// DeleteDC, this does not release the selection first.
bool DeleteDisplayDc(HDC dc) {
  auto context = LookupDc(dc);
  if (!context || context->DcType() != DeviceContext::Type::Display) return false;
  return GdiObjectTable::Instance().Remove(HandleValue(dc));
}

void SetWindowDcProvider(WindowDcProvider* provider) { windowDcProvider.store(provider); }

}  // namespace platform

using namespace platform;

// A null window gets a fresh display DC covering the whole current frame at origin 0,0. Every such
// call therefore makes a new handle, and each one needs its own ReleaseDC(NULL, dc).
HDC GetDC(HWND window) {
  if (window != nullptr) {
    WindowDcProvider* provider = windowDcProvider.load();
    if (provider == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    return provider->GetWindowDc(window);
  }
  auto frame = Screen::Current()->Frame();
  const IntRect all = frame->Bounds();
  return CreateDisplayDc(frame, POINT{0, 0}, ClipList{all});
}

// Returns 1 on success and 0 otherwise, including when a window is given but no provider is set.
int ReleaseDC(HWND window, HDC dc) {
  if (window != nullptr) {
    WindowDcProvider* provider = windowDcProvider.load();
    return provider != nullptr && provider->ReleaseWindowDc(window, dc) ? 1 : 0;
  }
  return DeleteDisplayDc(dc) ? 1 : 0;
}

// The given DC is only checked for validity, and NULL is accepted; the new memory DC takes nothing
// from it.
HDC CreateCompatibleDC(HDC dc) {
  if (dc != nullptr && !LookupDc(dc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return AddDc(DeviceContext::CreateMemory());
}

// Works on display and memory DCs alike. Selections are released while the handle still resolves,
// and then the slot is freed.
BOOL DeleteDC(HDC dc) {
  auto context = LookupDc(dc);
  if (!context) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  context->ReleaseSelection();
  return GdiObjectTable::Instance().Remove(HandleValue(dc)) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC dc, int index) {
  if (!LookupDc(dc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Every DC reports the screen's device, as memory DCs compatible with it
  // do on the handheld.
  auto screen = Screen::Current();
  switch (index) {
    case HORZRES:
      return screen->Width();
    case VERTRES:
      return screen->Height();
    case LOGPIXELSX:
    case LOGPIXELSY:
      return screen->Dpi();
    case BITSPIXEL:
      return screen->Frame()->Depth();
    case PLANES:
      return 1;
    case HORZSIZE:
      // Millimetres are pixels times 25.4 over dpi: 240 pixels at 96 dpi give 240*254/960 = 63
      // after integer division.
      return screen->Width() * 254 / (screen->Dpi() * 10);
    case VERTSIZE:
      return screen->Height() * 254 / (screen->Dpi() * 10);
    case NUMCOLORS:
      // -1 is the Win32 answer for devices of more than 256 colours.
      return -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_STRETCHBLT;
    default:
      return 0;
  }
}

int GetSystemMetrics(int index) {
  auto screen = Screen::Current();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return screen->Width();
    case SM_CYSCREEN:
      return screen->Height();
    case SM_CYFULLSCREEN:
      // The full-screen height leaves out the scaled title bar height, while the full-screen width
      // is the whole width.
      return screen->Height() - ScaleToScreen(kTitleBarHeight96);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return ScaleToScreen(13);
    case SM_CYCAPTION:
      return ScaleToScreen(24);
    case SM_CXBORDER:
    case SM_CYBORDER:
      // Borders stay one pixel at any dpi; the other sizes go through ScaleToScreen.
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return ScaleToScreen(3);
    case SM_CXEDGE:
    case SM_CYEDGE:
      return ScaleToScreen(2);
    case SM_CXICON:
    case SM_CYICON:
      return ScaleToScreen(32);
    case SM_CXSMICON:
    case SM_CYSMICON:
      return ScaleToScreen(16);
    case SM_CYMENU:
      return ScaleToScreen(kMenuBarHeight96);
    default:
      return 0;
  }
}

DWORD GetSysColor(int index) {
  COLORREF color = 0;
  // An index that SysColorIndexOf or DefaultSysColor does not accept gives 0, the same value as
  // black.
  return DefaultSysColor(SysColorIndexOf(index), color) ? color : 0;
}

// SystemColorBrush strips the flag bit, and an unknown index gives a NULL brush. These brushes are
// stock, so DeleteObject on them reports TRUE and keeps them.
HBRUSH GetSysColorBrush(int index) { return MakeHandle<HBRUSH>(GdiObjectTable::Instance().SystemColorBrush(index)); }
