/*
 * Keeps each window's shell record in one process-wide map behind a mutex. UpdateShellWindow
 * changes a record in place and returns a copy; ShellWindowRecordOf reads a copy. Callers
 * therefore work on snapshots, not on references into the map.
 */
#include "shellhelpers/ShellWindowStates.h"

#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct Records {
  std::mutex lock;
  std::unordered_map<HWND, ShellWindowRecord> byWindow;
};

Records& ShellRecords() {
  // Allocated once and never deleted, so the map stays usable during static destruction.
  static auto* records = new Records();
  return *records;
}

}  // namespace

ShellWindowRecord UpdateShellWindow(HWND window, const std::function<void(ShellWindowRecord&)>& change) {
  Records& records = ShellRecords();
  std::lock_guard guard(records.lock);
  // Entries of destroyed windows are swept only when a window not yet in the map is added.
  if (records.byWindow.find(window) == records.byWindow.end()) {
    std::erase_if(records.byWindow, [](const auto& entry) { return !IsWindow(entry.first); });
  }
  ShellWindowRecord& record = records.byWindow[window];
  change(record);
  return record;
}

ShellWindowRecord ShellWindowRecordOf(HWND window) {
  Records& records = ShellRecords();
  std::lock_guard guard(records.lock);
  const auto it = records.byWindow.find(window);
  // A destroyed window reads as a default record even while its entry is still in the map.
  return it == records.byWindow.end() || !IsWindow(window) ? ShellWindowRecord{} : it->second;
}

ShellWindowState ShellWindowStateOf(HWND window) { return ShellWindowRecordOf(window).state; }

}  // namespace platform
