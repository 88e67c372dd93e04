#pragma once
// Window numbers. A window handle is a device-wide 32-bit number carried in
// an HWND; these are the conversions and the numbers with a fixed meaning.

#include <cstdint>

#include "platform/Types.h"

namespace platform {

// A window's device-wide number, the value its HWND carries; 0 is no window.
using WindowId = std::uint32_t;

inline constexpr WindowId kNoWindow = 0;
// The desktop: every process knows it by this number. It covers the screen,
// parents every top-level window and has no procedure.
inline constexpr WindowId kDesktopWindow = 0x0000'0100;
inline constexpr WindowId kBroadcastWindow = 0x0000'FFFF;
// Numbers handed out to windows are even and lie in [kFirstWindowId,
// kWindowIdLimit): below 2^31, so a handle that travelled as a signed 32-bit
// LONG and was sign-extended back into a pointer keeps its number.
inline constexpr WindowId kFirstWindowId = 0x0001'0000;
inline constexpr WindowId kWindowIdLimit = 0x7FFF'0000;
// The lowest bit of a handle given to SetForegroundWindow: "and the
// window's owned pop-ups".
inline constexpr WindowId kWithOwnedPopups = 1;

// Only the low 32 bits of a handle count, whether it was zero- or
// sign-extended on its way into the pointer.
inline WindowId ToId(HWND window) { return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window)); }
inline bool IsDesktop(HWND window) { return ToId(window) == kDesktopWindow; }
inline HWND ToHwnd(WindowId id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); }

}  // namespace platform
