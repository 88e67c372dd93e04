/*
 * Keeps one process-wide map from window handle to a shared record, guarded by a single mutex.
 * Adding a handle that is already present replaces its record. Lookups hand out shared ownership,
 * so a holder keeps its record after RemoveDialog drops it from the map.
 */
#include "dialog/DialogRecord.h"

#include <mutex>
#include <unordered_map>

namespace platform::dialog {
namespace {

std::mutex tableLock;

std::unordered_map<HWND, std::shared_ptr<DialogRecord>>& DialogRecords() {
  static std::unordered_map<HWND, std::shared_ptr<DialogRecord>> table;
  return table;
}

}  // namespace

std::shared_ptr<DialogRecord> AddDialog(HWND dialog) {
  auto record = std::make_shared<DialogRecord>();
  std::lock_guard guard(tableLock);
  DialogRecords()[dialog] = record;
  return record;
}

std::shared_ptr<DialogRecord> FindDialog(HWND dialog) {
  std::lock_guard guard(tableLock);
  const auto it = DialogRecords().find(dialog);
  return it == DialogRecords().end() ? nullptr : it->second;
}

void RemoveDialog(HWND dialog) {
  // Declared before the guard, so the record is released after the lock, outside it.
  std::shared_ptr<DialogRecord> gone;
  std::lock_guard guard(tableLock);
  const auto it = DialogRecords().find(dialog);
  if (it == DialogRecords().end()) return;
  gone = std::move(it->second);
  DialogRecords().erase(it);
}

void EnableOwnerAgain(DialogRecord& record) {
  // The exchange lets only the first of several callers enable the owner.
  HWND owner = record.disabledOwner.exchange(nullptr);
  if (owner != nullptr) EnableWindow(owner, TRUE);
}

}  // namespace platform::dialog
