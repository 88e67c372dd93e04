/*
 * Runs the hub as the single window of its program. Start hands a second launch to the hub already
 * running; otherwise it registers the class and creates the window. The file-scope windowOwner
 * routes the static window and dialog procedures to the one app object, so it must be set before
 * the window exists. WM_CREATE builds a hidden menu bar, sets the shell state and lays out the
 * pane with CreatePane as its factory. Run then pumps messages through Dispatch, which tries the
 * hub's accelerators first. The pane paints through an off-screen bitmap.
 */
#include "CHubApp.h"

#include <platform/Dialogs.h>
#include <platform/Gdi.h>
#include <platform/ImageResources.h>
#include <platform/Modules.h>
#include <platform/Resources.h>
#include <platform/Window.h>

#include <cstdint>
#include <utility>

#include "AboutBox.h"
#include "HubCommandLine.h"
#include "HubIds.h"
#include "PaneGeometry.h"
#include "foundation/CNibString.h"
#include "foundation/CNibUtility.h"
#include "foundation/DpiScale.h"

namespace {

// The app whose hub window exists; one per process, used by the window
// procedures on the UI thread only.
CHubApp* windowOwner = nullptr;

std::u16string ProgramFolder() {
  WCHAR folder[CNibUtility::kModuleDirLength] = {};
  CNibUtility::Instance()->GetModuleDir(folder);
  return folder;
}

// ORs 1 into the handle's value; Start passes the result to SetForegroundWindow for a hub that is
// already running.
HWND WithOwnedPopups(HWND window) { return reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(window) | 1); }

}  // namespace

// An empty plugin folder falls back to the folder of the running module.
CHubApp::CHubApp(std::u16string pluginFolder) {
  ReadScreenMetrics();
  pane = std::make_unique<CHubPane>(pluginFolder.empty() ? ProgramFolder() : std::move(pluginFolder));
}

// Only the app that owns the hub window destroys it. It then clears windowOwner, so late messages
// fall back to default handling. The pane object is released last, after its windows are gone.
CHubApp::~CHubApp() {
  if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
  if (windowOwner == this) {
    if (hwndHub != nullptr && IsWindow(hwndHub)) DestroyWindow(hwndHub);
    windowOwner = nullptr;
  }
  pane.reset();
}

HWND CHubApp::Start(HINSTANCE instance, LPCWSTR commandLine) {
  instance_ = instance;
  locale.Load();
  requestedTab = ParseHubCommandLine(commandLine);

  WCHAR className[32] = {};
  WCHAR title[64] = {};
  LoadString(instance, IDS_CLASS, className, 32);
  LoadString(instance, IDS_TITLE, title, 64);
  // A second launch is found by the localized class and title. It brings that window forward,
  // posts it any requested tab, and returns nullptr as a failed creation does.
  if (HWND running = FindWindow(className, title)) {
    SetForegroundWindow(WithOwnedPopups(running));
    if (requestedTab != kNoTabRequest) PostMessage(running, WM_HUB_SELECT, requestedTab, 0);
    return nullptr;
  }

  WNDCLASS hubClass{};
  hubClass.style = CS_HREDRAW | CS_VREDRAW;
  hubClass.lpfnWndProc = &CHubApp::HubProc;
  hubClass.hInstance = instance;
  hubClass.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_VIMO));
  hubClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  hubClass.lpszClassName = className;
  WNDCLASS existing{};
  // The class is registered only if this instance does not have it already.
  if (!GetClassInfo(instance, className, &existing)) RegisterClass(&hubClass);

  // Must precede CreateWindowEx: WM_CREATE arrives during that call through HubProc. Without an
  // owner it would go to DefWindowProc, leaving the menu bar and pane unmade.
  windowOwner = this;
  hwndHub = CreateWindowEx(0, className, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           nullptr, nullptr, instance, nullptr);
  if (hwndHub == nullptr) {
    windowOwner = nullptr;
    return nullptr;
  }
  if (hwndMenuBar != nullptr) {
    RECT frame{};
    GetWindowRect(hwndHub, &frame);
    // hwndMenuBar was set by WM_CREATE. For a frame of {0, 26, 240, 320} this gives a window 240
    // wide and 294 tall.
    MoveWindow(hwndHub, frame.left, frame.top, frame.right, frame.bottom - 26, TRUE);
  }
  return hwndHub;
}

int CHubApp::Run(int show) {
  ShowWindow(hwndHub, show);
  UpdateWindow(hwndHub);
  // Dispatch also loads the table on first use, in case messages are dispatched without Run.
  accelerators_ = LoadAccelerators(instance_, MAKEINTRESOURCE(IDA_HUB));
  MSG msg{};
  while (GetMessage(&msg, nullptr, 0, 0)) Dispatch(&msg);
  // The WM_QUIT code, which is 0 as posted in WM_DESTROY.
  return static_cast<int>(msg.wParam);
}

void CHubApp::Dispatch(MSG* msg) {
  if (accelerators_ == nullptr) accelerators_ = LoadAccelerators(instance_, MAKEINTRESOURCE(IDA_HUB));
  // The accelerators are the hub's: translated for the hub window, so that
  // Ctrl+Q never reaches a feature dialog as its command 1 (IDOK).
  if (hwndHub != nullptr && accelerators_ != nullptr && TranslateAccelerator(hwndHub, accelerators_, msg)) return;
  TranslateMessage(msg);
  DispatchMessage(msg);
}

void CHubApp::SetShellState(HWND window) const {
  SHFullScreen(window, SHFS_SHOWTASKBAR | SHFS_HIDESIPBUTTON | SHFS_SHOWSTARTICON);
  if (hwndMenuBar != nullptr) ShowWindow(hwndMenuBar, SW_HIDE);
}

void CHubApp::PlaceFullScreen() const {
  // The top sits at the DPI-scaled 26 below the title bar. The height is the full screen height.
  MoveWindow(hwndHub, 0, DpiScale(26), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
}

void CHubApp::ReclaimMenuBarRoom() const {
  RECT client{};
  RECT frame{};
  if (!GetClientRect(hwndHub, &client) || !GetWindowRect(hwndHub, &frame)) return;
  // When the helper returns a frame, the window takes it without redraw or a z-order change;
  // otherwise nothing moves.
  if (auto reclaimed = FrameReclaimingMenuBar(frame, client.bottom)) {
    SetWindowPos(hwndHub, nullptr, reclaimed->left, reclaimed->top, reclaimed->right - reclaimed->left,
                 reclaimed->bottom - reclaimed->top, SWP_NOZORDER | SWP_NOREDRAW);
  }
}

LRESULT CHubApp::HubProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages before windowOwner is set, or after it is cleared, get default handling.
  if (windowOwner == nullptr) return DefWindowProc(window, message, wParam, lParam);
  return windowOwner->OnMessage(window, message, wParam, lParam);
}

LRESULT CHubApp::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      hwndHub = window;
      SHMENUBARINFO menuBar{};
      menuBar.cbSize = sizeof(menuBar);
      menuBar.hwndParent = window;
      menuBar.dwFlags = SHCMBF_HIDDEN | SHCMBF_HIDESIPBUTTON;
      menuBar.nToolBarId = locale.LocalizedId(IDR_MENUBAR);
      menuBar.hInstRes = instance_;
      // The menu bar is optional: on failure hwndMenuBar stays null, and each later use checks for
      // that.
      hwndMenuBar = SHCreateMenuBar(&menuBar) ? menuBar.hwndMB : nullptr;
      if (hwndMenuBar != nullptr) ShowWindow(hwndMenuBar, SW_HIDE);
      activation = SHACTIVATEINFO{};
      activation.cbSize = sizeof(activation);
      SetForegroundWindow(window);
      SetShellState(window);
      // The library's string loads read the program's resources.
      CNibString::Instance()->SetResourceInstance(instance_ != nullptr ? instance_ : GetModuleHandle(nullptr));
      // The tab from the command line, or the time tab when none was given.
      const int start = requestedTab == kNoTabRequest ? static_cast<int>(kTabTime) : requestedTab;
      pane->Layout(window, start, instance_, &CHubApp::CreatePane);
      // Remembered so that WM_SETTINGCHANGE can tell a change of screen width from other setting
      // changes.
      screenWidth = GetSystemMetrics(SM_CXSCREEN);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        SHHandleWMActivate(window, wParam, lParam, &activation, FALSE);
        return DefWindowProc(window, message, wParam, lParam);
      } else {
        const LRESULT result = DefWindowProc(window, message, wParam, lParam);
        SHHandleWMActivate(window, wParam, lParam, &activation, FALSE);
        return result;
      }
    case WM_SETTINGCHANGE: {
      SHHandleWMSettingChange(window, wParam, lParam, &activation);
      const int width = GetSystemMetrics(SM_CXSCREEN);
      // Only a width change lays the pane out again, and it restarts on the time tab.
      if (width != screenWidth) {
        // The window fills the screen below the title bar in the new
        // orientation, so the re-laid pane lands inside it.
        PlaceFullScreen();
        SetForegroundWindow(window);
        SetShellState(window);
        pane->Layout(window, kTabTime, instance_, &CHubApp::CreatePane);
        screenWidth = width;
      }
      return 0;
    }
    case WM_SIZE:
      // The shell shortens the hub window for a menu bar the hub keeps
      // hidden; the window takes the room back as soon as it is resized.
      ReclaimMenuBarRoom();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Any focus change lowers the input panel, hides the menu bar again and refills the screen.
      SHSipPreference(window, SIP_DOWN);
      if (hwndMenuBar != nullptr) ShowWindow(hwndMenuBar, SW_HIDE);
      PlaceFullScreen();
      return 0;
    case WM_KEYDOWN:
      // A key counts once per press: at its key-down, never again at its
      // key-up or as the character it types.
      pane->Key(static_cast<UINT>(wParam));
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDM_ABOUT:
          ShowAboutBox(instance_, locale.LocalizedName(IDD_ABOUT), window);
          return 0;
        case IDM_EXIT:
          // The shell activation helper sees a deactivation first. WM_CLOSE then goes to default
          // handling, which leads to WM_DESTROY and the quit message.
          SendMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
          SendMessage(window, WM_CLOSE, 0, 0);
          return 0;
      }
      break;
    case WM_HUB_SELECT:
      // Posted by a second launch; ignored until the pane dialog exists.
      if (wParam != kNoTabRequest && pane->hwndPane != nullptr) pane->ActivateTab(static_cast<int>(wParam));
      return 0;
    case WM_DESTROY:
      if (hwndMenuBar != nullptr && IsWindow(hwndMenuBar)) DestroyWindow(hwndMenuBar);
      hwndMenuBar = nullptr;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

HWND CHubApp::CreatePane(HWND hub, CHubPane*) {
  // The pane is the program's borderless child dialog; the pane object
  // places, sizes and shows it.
  const HINSTANCE instance = windowOwner != nullptr ? windowOwner->instance_ : nullptr;
  return CreateDialog(instance, MAKEINTRESOURCE(IDD_PANE), hub, &CHubApp::PaneProc);
}

BOOL CHubApp::PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (windowOwner == nullptr) return FALSE;
  CHubPane& pane = *windowOwner->pane;
  switch (message) {
    case WM_INITDIALOG:
      // The pane takes no focus of its own; the hub window has it.
      return FALSE;
    case WM_PAINT:
      windowOwner->PaintPane(window);
      return TRUE;
    case WM_ERASEBKGND:
      // PaintPane copies the whole pane from a bitmap, so the background is not erased first.
      return TRUE;
    case WM_LBUTTONUP:
      // The coordinates go through short so that negative positions keep their sign.
      pane.Tap(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return TRUE;
    case WM_KEYDOWN:
      pane.Key(static_cast<UINT>(wParam));
      return TRUE;
  }
  return FALSE;
}

void CHubApp::PaintPane(HWND window) const {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  const int width = pane->Width();
  const int height = pane->Height();
  // The pane paints into a memory bitmap of its own size, which one BitBlt then copies. The
  // previous object is selected back before the bitmap is deleted.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  pane->Paint(memory);
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(window, &paint);
}
