// Accelerator tables: parsed once when loaded and kept in a process-wide
// table under handle numbers that are never reused, so a destroyed or
// made-up handle is refused rather than read.
#include "platform/Accelerators.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "modules/AcceleratorTable.h"
#include "platform/Errors.h"
#include "platform/Resources.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {

// Bits of an entry's flags: the key is a virtual-key code, and Shift, Control and Alt must be down
// when set and up when clear.
constexpr BYTE kVirtualKey = 0x01;
constexpr BYTE kShift = 0x04;
constexpr BYTE kControl = 0x08;
constexpr BYTE kAlt = 0x10;

using Table = std::vector<platform::AcceleratorEntry>;

class AcceleratorTables {
 public:
  static AcceleratorTables& Instance() {
    // Never destroyed: message loops may run while the process exits.
    static auto* tables = new AcceleratorTables;
    return *tables;
  }

  // Handles go up by 4 and are never given out again, so the first table gets 0xACC0000 and the
  // second 0xACC0004, even after the first is destroyed.
  HACCEL Add(Table table) {
    std::lock_guard guard(lock_);
    const std::uintptr_t number = next_;
    next_ += 4;
    tables_.emplace(number, std::make_shared<const Table>(std::move(table)));
    return reinterpret_cast<HACCEL>(number);
  }

  bool Remove(HACCEL handle) {
    std::lock_guard guard(lock_);
    return tables_.erase(reinterpret_cast<std::uintptr_t>(handle)) == 1;
  }

  // Returns shared ownership, so a table destroyed during a translation stays alive until the
  // caller is done with it.
  std::shared_ptr<const Table> Find(HACCEL handle) const {
    std::lock_guard guard(lock_);
    const auto found = tables_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found != tables_.end() ? found->second : nullptr;
  }

 private:
  mutable std::mutex lock_;
  std::uintptr_t next_ = 0xACC0000;
  std::unordered_map<std::uintptr_t, std::shared_ptr<const Table>> tables_;
};

// The high bit of GetKeyState's result means the key is down.
bool Down(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// Virtual-key entries match key-down messages only when Control, Shift and Alt are each exactly as
// flagged. Character entries match WM_CHAR and compare only Alt.
bool Matches(const platform::AcceleratorEntry& entry, const MSG& msg) {
  const bool alt = Down(VK_MENU);
  if ((entry.flags & kVirtualKey) != 0) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    return entry.key == msg.wParam && ((entry.flags & kControl) != 0) == Down(VK_CONTROL) &&
           ((entry.flags & kShift) != 0) == Down(VK_SHIFT) && ((entry.flags & kAlt) != 0) == alt;
  }
  return msg.message == WM_CHAR && entry.key == msg.wParam && ((entry.flags & kAlt) != 0) == alt;
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCWSTR name) {
  const HRSRC resource = FindResource(instance, name, RT_ACCELERATOR);
  if (resource == nullptr) return nullptr;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
  auto table = platform::ParseAcceleratorTable(std::span<const BYTE>(bytes, SizeofResource(instance, resource)));
  // A table that does not parse fails with ERROR_INVALID_DATA. A missing resource returns null
  // without setting an error here.
  if (!table) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return AcceleratorTables::Instance().Add(std::move(table.value()));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  if (!AcceleratorTables::Instance().Remove(table)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

int TranslateAccelerator(HWND window, HACCEL handle, LPMSG msg) {
  // A null window or message returns 0 without setting an error code.
  if (window == nullptr || msg == nullptr) return 0;
  const auto table = AcceleratorTables::Instance().Find(handle);
  if (!table) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The first matching entry wins, in table order.
  for (const platform::AcceleratorEntry& entry : *table) {
    if (Matches(entry, *msg)) {
      // The high word of 1 marks the command as coming from an accelerator.
      SendMessage(window, WM_COMMAND, MAKEWPARAM(entry.command, 1), 0);
      return 1;
    }
  }
  return 0;
}
