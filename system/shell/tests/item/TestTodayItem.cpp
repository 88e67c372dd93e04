// A Today item for the shell's tests. It records every Today message its
// windows get, paints the watermark with a magenta square on it, and
// behaves as the values of its own key among the Today items say:
//   "Height"     the height it reports (default 20); a change is reported
//                at the next WM_TODAYCUSTOM_QUERYREFRESHCACHE
//   "Selectable" 0: it declines the selection (default 1)
//   "Inner"      how many navigation keys (any direction) it takes inside
//                itself before it lets the selection move on (default 0)
//   "Crash"      1: it ends the process as it starts
//   "NoWindow"   1: it declines to start
//   "OptionsAnswer"  when set, its options dialog (template 500, through
//                ordinal 241) answers by itself as a person would: the
//                "Show a frame" box set to the value's bit 0, then OK
// The options dialog keeps "Show a frame" in bit 0 of the item's grfFlags.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Gdi.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/Today.h"
#include "platform/Window.h"

namespace {

constexpr const char16_t* kClass = u"TestTodayItem";
HINSTANCE module = nullptr;

struct ItemRecord {
  std::u16string name;
  TODAYLISTITEM* item = nullptr;
  std::vector<UINT> messages;
  std::vector<UINT> navigationKeys;
  int innerLeft = 0;
};

std::mutex lock;
std::map<HWND, ItemRecord> records;

constexpr int kFrameBox = 1001;
constexpr DWORD kNoAnswer = 0xFFFFFFFF;

// What the options dialog was given, by item name.
struct OptionsSeen {
  int opened = 0;
  std::u16string dllPath;
  HINSTANCE instance = nullptr;
};
std::map<HWND, TODAYLISTITEM*> optionDialogs;
std::map<std::u16string, OptionsSeen> optionsSeen;

DWORD Setting(const std::u16string& name, const char16_t* value, DWORD fallback) {
  const std::u16string path = std::u16string(TODAY_ITEMS_KEY) + u"\\" + name;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return fallback;
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof(data);
  const LONG result = RegQueryValueEx(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS && type == REG_DWORD ? data : fallback;
}

void Paint(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  TODAYDRAWWATERMARKINFO info{dc, {}, window};
  GetClientRect(window, &info.rc);
  SendMessage(GetParent(window), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&info));
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
  RECT square{2, 2, 14, 14};
  FillRect(dc, &square, brush);
  DeleteObject(brush);
  EndPaint(window, &paint);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::u16string name;
  {
    std::lock_guard guard(lock);
    auto it = records.find(window);
    if (it != records.end()) {
      if (message >= WM_TODAYCUSTOM_CLEARCACHE && message <= WM_TODAYCUSTOM_ACTION)
        it->second.messages.push_back(message);
      name = it->second.name;
    }
  }
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE: {
      auto* item = reinterpret_cast<TODAYLISTITEM*>(wParam);
      if (item == nullptr) return FALSE;
      const DWORD height = Setting(name, u"Height", 20);
      if (height == item->cyp) return FALSE;
      item->cyp = height;
      return TRUE;
    }
    case WM_TODAYCUSTOM_RECEIVEDSELECTION: {
      const bool selectable = Setting(name, u"Selectable", 1) != 0;
      if (selectable) {
        std::lock_guard guard(lock);
        records[window].innerLeft = static_cast<int>(Setting(name, u"Inner", 0));
      }
      return selectable ? TRUE : FALSE;
    }
    case WM_TODAYCUSTOM_USERNAVIGATION: {
      std::lock_guard guard(lock);
      ItemRecord& record = records[window];
      record.navigationKeys.push_back(static_cast<UINT>(wParam));
      if (record.innerLeft > 0) {
        --record.innerLeft;
        return TRUE;
      }
      return FALSE;
    }
    case WM_LBUTTONDOWN:
      SendMessage(GetParent(window), TODAYM_TOOKSELECTION, reinterpret_cast<WPARAM>(window), 0);
      return 0;
    case WM_DESTROY: {
      std::lock_guard guard(lock);
      records.erase(window);
      return 0;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

VOLTORA_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) module = instance;
  if (reason == DLL_PROCESS_DETACH) UnregisterClass(kClass, instance);
  return TRUE;
}

VOLTORA_EXPORT HWND InitializeCustomItem(TODAYLISTITEM* item, HWND parent) {
  const std::u16string name(item->szName);
  if (Setting(name, u"Crash", 0) != 0) std::abort();
  if (Setting(name, u"NoWindow", 0) != 0) return nullptr;
  WNDCLASS windowClass{};
  if (!GetClassInfo(module, kClass, &windowClass)) {
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kClass;
    RegisterClass(&windowClass);
  }
  HWND window = CreateWindowEx(0, kClass, item->szName, WS_CHILD, 0, 0, 10, 10, parent, nullptr, module, nullptr);
  if (window == nullptr) return nullptr;
  {
    std::lock_guard guard(lock);
    records[window] = ItemRecord{name, item, {}, {}, 0};
  }
  item->cyp = Setting(name, u"Height", 20);
  return window;
}

VOLTORA_EXPORT BOOL CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* item = reinterpret_cast<TODAYLISTITEM*>(lParam);
      const std::u16string name(item->szName);
      {
        std::lock_guard guard(lock);
        optionDialogs[dialog] = item;
        OptionsSeen& seen = optionsSeen[name];
        ++seen.opened;
        seen.dllPath = item->szDLLPath;
        seen.instance = item->hinstDLL;
      }
      CheckDlgButton(dialog, kFrameBox, (item->grfFlags & 1) != 0 ? BST_CHECKED : BST_UNCHECKED);
      const DWORD answer = Setting(name, u"OptionsAnswer", kNoAnswer);
      if (answer != kNoAnswer) {
        CheckDlgButton(dialog, kFrameBox, (answer & 1) != 0 ? BST_CHECKED : BST_UNCHECKED);
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
      }
      return TRUE;
    }
    case WM_COMMAND: {
      const int command = LOWORD(wParam);
      if (command != IDOK && command != IDCANCEL) return FALSE;
      if (command == IDOK) {
        std::lock_guard guard(lock);
        TODAYLISTITEM* item = optionDialogs[dialog];
        const DWORD frame = IsDlgButtonChecked(dialog, kFrameBox) == BST_CHECKED ? 1 : 0;
        if (item != nullptr) item->grfFlags = (item->grfFlags & ~1u) | frame;
      }
      EndDialog(dialog, command);
      return TRUE;
    }
    case WM_DESTROY: {
      std::lock_guard guard(lock);
      optionDialogs.erase(dialog);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// How often the options dialog of itemName was opened; the device path and
// module handle its last TODAYLISTITEM carried are copied out.
VOLTORA_EXPORT int TestItemOptionsSeen(LPCWSTR itemName, LPWSTR dllPath, int capacity, HINSTANCE* instance) {
  std::lock_guard guard(lock);
  auto it = optionsSeen.find(itemName);
  if (it == optionsSeen.end()) return 0;
  if (dllPath != nullptr && capacity > 0) {
    const std::u16string& path = it->second.dllPath;
    const std::size_t count = std::min(path.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(path.begin(), count, dllPath);
    dllPath[count] = u'\0';
  }
  if (instance != nullptr) *instance = it->second.instance;
  return it->second.opened;
}

namespace {

// Copies one list of an item's record: at most capacity entries, and the
// whole count returned (-1 for an item that has no window).
int CopyRecorded(LPCWSTR itemName, std::vector<UINT> ItemRecord::*list, UINT* out, int capacity) {
  std::lock_guard guard(lock);
  for (const auto& [window, record] : records) {
    if (record.name != itemName) continue;
    const std::vector<UINT>& recorded = record.*list;
    const int count = static_cast<int>(recorded.size());
    for (int i = 0; i < count && i < capacity; ++i) out[i] = recorded[i];
    return count;
  }
  return -1;
}

}  // namespace

// The Today messages the item's window got, in order.
VOLTORA_EXPORT int TestItemMessages(LPCWSTR itemName, UINT* messages, int capacity) {
  return CopyRecorded(itemName, &ItemRecord::messages, messages, capacity);
}

// The keys WM_TODAYCUSTOM_USERNAVIGATION brought the item, in order.
VOLTORA_EXPORT int TestItemNavigationKeys(LPCWSTR itemName, UINT* keys, int capacity) {
  return CopyRecorded(itemName, &ItemRecord::navigationKeys, keys, capacity);
}

// The TODAYLISTITEM the shell gave the item.
VOLTORA_EXPORT const TODAYLISTITEM* TestItemRecord(LPCWSTR itemName) {
  std::lock_guard guard(lock);
  for (const auto& [window, record] : records) {
    if (record.name == itemName) return record.item;
  }
  return nullptr;
}
