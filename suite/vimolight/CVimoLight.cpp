/*
 * Runs a modeless dialog that shows a localized message over a background that can be set
 * flashing. One process-wide instance holds the state. Attach stores the module and loads the
 * locale. Create makes the dialog once, hidden, under the hub. Show and Destroy act on that same
 * handle. The static dialog procedure hands paint, switch and timer messages back to the instance.
 * The switch starts or stops a timer. Each tick alternates between black text on red and white
 * text on black. Paint draws every frame offscreen, then copies it to the window.
 */
#include "CVimoLight.h"

#include <platform/Dialogs.h>
#include <platform/Gdi.h>
#include <platform/GdiText.h>
#include <platform/Resources.h>
#include <platform/Window.h>

#include <algorithm>
#include <iterator>

#include "VimoLightIds.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

}  // namespace

// A function-local static, so DialogProc, which has no object pointer, reaches the same state as
// every caller.
CVimoLight& CVimoLight::Instance() {
  static CVimoLight light;
  return light;
}

void CVimoLight::Attach(HMODULE module) {
  module_ = module;
  locale.Load();
  // Forgets any earlier handle without destroying its window; Detach is what destroys a live one.
  hwndLight = nullptr;
}

void CVimoLight::Detach() {
  if (hwndLight != nullptr && IsWindow(hwndLight)) DestroyWindow(hwndLight);
  hwndLight = nullptr;
}

HWND CVimoLight::Create(HWND hub) {
  // The surface is the library's dialog, modeless, made hidden; the hub
  // places and shows it.
  if (hwndLight == nullptr) hwndLight = CreateDialog(module_, MAKEINTRESOURCE(IDD_LIGHT), hub, &CVimoLight::DialogProc);
  // Runs on every call, so the message text is reloaded whether the dialog was just made or
  // already existed.
  LoadMessage();
  return hwndLight;
}

void CVimoLight::LoadMessage() {
  // Copied only when LoadString found the string, so a missing resource keeps the previous
  // message.
  WCHAR loaded[kMessageLength] = {};
  if (LoadString(module_, locale.LocalizedId(IDS_LIGHT_MESSAGE), loaded, kMessageLength) > 0) {
    std::copy(std::begin(loaded), std::end(loaded), std::begin(message));
    if (hwndLight != nullptr) InvalidateRect(hwndLight, nullptr, FALSE);
  }
}

BOOL CVimoLight::Show(BOOL show) {
  if (hwndLight == nullptr) return FALSE;
  ShowWindow(hwndLight, show ? SW_SHOW : SW_HIDE);
  return TRUE;
}

BOOL CVimoLight::Destroy() {
  if (hwndLight != nullptr) {
    // DialogProc answers WM_CLOSE by destroying the window, so the handle is cleared here.
    SendMessage(hwndLight, WM_CLOSE, 0, 0);
    hwndLight = nullptr;
  }
  return TRUE;
}

void CVimoLight::OnSwitch(HWND window) {
  // timerOn holds SetTimer's result, which is zero when the timer is not running. A running timer
  // means this press stops the flashing and restores black on white at once. Otherwise the press
  // starts the timer.
  if (timerOn != 0) {
    KillTimer(window, kTimerId);
    timerOn = 0;
    background = kWhite;
    foreground = kBlack;
    InvalidateRect(window, nullptr, FALSE);
    return;
  }
  timerOn = SetTimer(window, kTimerId, kPeriodMs, nullptr);
}

void CVimoLight::OnTick(HWND window) {
  // phase flips on every tick, so the two colour pairs alternate each kPeriodMs.
  if (phase) {
    background = kRed;
    foreground = kBlack;
  } else {
    background = kBlack;
    foreground = kWhite;
  }
  phase = !phase;
  InvalidateRect(window, nullptr, FALSE);
}

void CVimoLight::Paint(HDC dc, const RECT& client) const {
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // The memory bitmap's origin is 0,0, so the fill and the text use client-relative coordinates,
  // and BitBlt places the finished frame at client.left and client.top in one copy.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
  HBRUSH brush = CreateSolidBrush(background);
  const RECT all{0, 0, width, height};
  FillRect(memory, &all, brush);

  const COLORREF previousText = SetTextColor(memory, foreground);
  const COLORREF previousBack = SetBkColor(memory, background);
  RECT text{0, kTextTop, width, height};
  DrawText(memory, message, -1, &text, DT_CENTER);
  SetTextColor(memory, previousText);
  SetBkColor(memory, previousBack);

  BitBlt(dc, client.left, client.top, width, height, memory, 0, 0, SRCCOPY);
  // The old bitmap is selected back before the new one is deleted, because a GDI object cannot be
  // deleted while it is selected into a DC.
  SelectObject(memory, previousBitmap);
  DeleteObject(bitmap);
  DeleteObject(brush);
  DeleteDC(memory);
}

BOOL CVimoLight::DialogProc(HWND window, UINT msg, WPARAM wParam, LPARAM) {
  CVimoLight& light = Instance();
  switch (msg) {
    case WM_INITDIALOG:
      // The surface takes no focus of its own: it is shown inside the hub.
      return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      light.Paint(dc, client);
      EndPaint(window, &paint);
      return TRUE;
    }
    // Erasing is skipped because Paint fills every pixel itself.
    case WM_ERASEBKGND:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_SWITCH) light.OnSwitch(window);
      return TRUE;
    case WM_TIMER:
      if (wParam == kTimerId) light.OnTick(window);
      return TRUE;
    case WM_CLOSE:
      // A dialog's default answer to a close request is a posted IDCANCEL,
      // which nothing here ends on; the surface goes at once instead.
      DestroyWindow(window);
      return TRUE;
    case WM_DESTROY:
      PostQuitMessage(0);
      return FALSE;
  }
  return FALSE;
}
