#include "dialog/DialogRecord.h"

#include <mutex>
#include <unordered_map>

namespace platform::dialog {
namespace {

std::mutex tableLock;

std::unordered_map<HWND, std::shared_ptr<DialogRecord>>& Table() {
  static std::unordered_map<HWND, std::shared_ptr<DialogRecord>> table;
  return table;
}

}  // namespace

std::shared_ptr<DialogRecord> AddDialog(HWND dialog) {
  auto record = std::make_shared<DialogRecord>();
  std::lock_guard guard(tableLock);
  Table()[dialog] = record;
  return record;
}

std::shared_ptr<DialogRecord> FindDialog(HWND dialog) {
  std::lock_guard guard(tableLock);
  const auto it = Table().find(dialog);
  return it == Table().end() ? nullptr : it->second;
}

void RemoveDialog(HWND dialog) {
  std::shared_ptr<DialogRecord> gone;
  std::lock_guard guard(tableLock);
  const auto it = Table().find(dialog);
  if (it == Table().end()) return;
  gone = std::move(it->second);
  Table().erase(it);
}

void EnableOwnerAgain(DialogRecord& record) {
  HWND owner = record.disabledOwner.exchange(nullptr);
  if (owner != nullptr) EnableWindow(owner, TRUE);
}

}  // namespace platform::dialog
