// A small program for the device's integration tests. Its command line is
// key=value words:
//   class=NAME        its window class and first title
//   color=RRGGBB      the colour it fills its window with
//   rect=L,T,R,B      where its window goes (screen coordinates)
//   find=NAME         at start, find the window of class NAME, post it
//                     WM_USER + 2 (42) and send it WM_USER + 1 (20)
//   hotkey=MODS,KEY   at start, register KEY with MODS as hot key KEY
//                     (decimal numbers); with borrow=1, first take it from
//                     its holder through the core library's UnregisterFunc1
//   tap=off|reset|close  a tap presses the power button, soft-resets the
//                     device or closes the window (and the program) instead
//   exit=N            end at once with exit code N, without a window
//   backlight=AC,BAT  before anything else, write the backlight settings'
//                     luminance levels (AC and battery) and set the event
//                     "BackLightChangeEvent", as the suite's backlight does
//   button=1          a push button child over its whole client area; a
//                     click on it (the button holds the pen meanwhile)
//                     makes the title "clicked"
// Hot keys and key releases are added to the title as they come:
// "keys: hotkey ok H193/8 U193" (H: WM_HOTKEY id/modifiers, U: WM_KEYUP).
// What happens to it shows in its title, which the tests read through the
// device: "tapped X,Y" after a tap (the window turns green, and back at the
// next tap), "posted N"
// after WM_USER + 2, "found sent=R" after its own find, "settings N" after
// N WM_SETTINGCHANGE messages. WM_USER + 1 answers wParam * 2 + 1.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "platform/Backlight.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/Handles.h"
#include "platform/KernelIo.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/Synch.h"
#include "platform/WideText.h"
#include "platform/WinMain.h"
#include "platform/Window.h"

namespace {

constexpr UINT kAsked = WM_USER + 1;
constexpr UINT kTold = WM_USER + 2;
constexpr UINT_PTR kFindTimer = 1;
constexpr int kButtonId = 7;

COLORREF color = RGB(0, 0, 255);
COLORREF firstColor = color;
std::u16string findClass;
int settings = 0;
std::string tapAction;
std::string keyLog = "keys:";

// Writes the two luminance levels and tells the device, as a backlight
// setting does.
void SetBacklightLevels(const std::string& levels) {
  DWORD values[2] = {0, 0};
  if (std::sscanf(levels.c_str(), "%u,%u", &values[0], &values[1]) != 2) return;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, u"ControlPanel\\BackLight", 0, nullptr, 0, 0, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  RegSetValueEx(key, u"ACBacklightLuminanceLevel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[0]),
                sizeof(DWORD));
  RegSetValueEx(key, u"BacklightLuminanceLevel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[1]),
                sizeof(DWORD));
  RegCloseKey(key);
  HANDLE changed = CreateEvent(nullptr, FALSE, FALSE, platform::kBacklightChangeEvent);
  SetEvent(changed);
  CloseHandle(changed);
}

void SetTitle(HWND window, const std::string& text) { SetWindowText(window, platform::Utf8ToUtf16(text).c_str()); }

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      HBRUSH brush = CreateSolidBrush(color);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (tapAction == "off") {
        keybd_event(VK_OFF, 0, KEYEVENTF_SILENT, 0);
        keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
        SetTitle(window, "powered off");
        return 0;
      }
      if (tapAction == "close") {
        DestroyWindow(window);
        return 0;
      }
      if (tapAction == "reset") {
        const BOOL reset = KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
        SetTitle(window, "reset refused " + std::to_string(reset) + " " + std::to_string(GetLastError()));
        return 0;
      }
      color = color == RGB(0, 255, 0) ? firstColor : RGB(0, 255, 0);
      InvalidateRect(window, nullptr, FALSE);
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(window, &at);
      SetTitle(window, "tapped " + std::to_string(at.x) + "," + std::to_string(at.y));
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) SetTitle(window, "clicked");
      return 0;
    case kAsked:
      return static_cast<LRESULT>(wParam * 2 + 1);
    case kTold:
      SetTitle(window, "posted " + std::to_string(wParam));
      return 0;
    case WM_HOTKEY:
      keyLog += " H" + std::to_string(wParam) + "/" + std::to_string(LOWORD(lParam));
      SetTitle(window, keyLog);
      return 0;
    case WM_KEYUP:
      keyLog += " U" + std::to_string(wParam);
      SetTitle(window, keyLog);
      return 0;
    case WM_SETTINGCHANGE:
      SetTitle(window, "settings " + std::to_string(++settings));
      return 0;
    case WM_TIMER:
      if (wParam == kFindTimer) {
        HWND other = FindWindow(findClass.c_str(), nullptr);
        if (other == nullptr) return 0;
        KillTimer(window, kFindTimer);
        PostMessage(other, kTold, 42, 0);
        const LRESULT answer = SendMessage(other, kAsked, 20, 0);
        SetTitle(window, "found sent=" + std::to_string(answer));
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
  std::map<std::string, std::string> words;
  std::istringstream line(platform::Utf16ToUtf8(commandLine));
  for (std::string word; line >> word;) {
    const auto equals = word.find('=');
    if (equals != std::string::npos) words[word.substr(0, equals)] = word.substr(equals + 1);
  }
  if (words.count("backlight")) SetBacklightLevels(words["backlight"]);
  if (words.count("exit")) return std::atoi(words["exit"].c_str());
  const std::u16string className = platform::Utf8ToUtf16(words.count("class") ? words["class"] : "Ping");
  if (words.count("color")) {
    const unsigned long rgb = std::strtoul(words["color"].c_str(), nullptr, 16);
    color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    firstColor = color;
  }
  int rect[4] = {0, 26, 240, 320};
  if (words.count("rect")) std::sscanf(words["rect"].c_str(), "%d,%d,%d,%d", &rect[0], &rect[1], &rect[2], &rect[3]);
  if (words.count("find")) findClass = platform::Utf8ToUtf16(words["find"]);

  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = className.c_str();
  if (RegisterClass(&windowClass) == 0) return 1;
  HWND window = CreateWindowEx(0, className.c_str(), className.c_str(), WS_POPUP, rect[0], rect[1], rect[2] - rect[0],
                               rect[3] - rect[1], nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  if (words.count("button")) {
    CreateWindowEx(0, u"BUTTON", u"Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, rect[2] - rect[0],
                   rect[3] - rect[1], window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)), instance,
                   nullptr);
  }
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  if (!findClass.empty()) SetTimer(window, kFindTimer, 50, nullptr);
  if (words.count("tap")) tapAction = words["tap"];
  if (words.count("hotkey")) {
    unsigned modifiers = 0, key = 0;
    std::sscanf(words["hotkey"].c_str(), "%u,%u", &modifiers, &key);
    if (words.count("borrow")) {
      HMODULE core = LoadLibrary(u"coredll.dll");
      using Release = BOOL (*)(UINT, UINT);
      if (auto release = reinterpret_cast<Release>(GetProcAddress(core, "UnregisterFunc1"))) release(modifiers, key);
      FreeLibrary(core);
    }
    const BOOL registered = RegisterHotKey(window, static_cast<int>(key), modifiers, key);
    keyLog += registered ? " hotkey ok" : " hotkey failed " + std::to_string(GetLastError());
    SetTitle(window, keyLog);
  }
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
