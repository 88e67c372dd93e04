#include "files/StorageCards.h"

#include <sys/stat.h>

#include "platform/WideText.h"
#include "root/DeviceRoot.h"

namespace platform {

std::vector<StorageCard> StorageCards() {
  const auto root = DeviceRoot::Current();
  std::vector<StorageCard> cards;
  for (int number = 1; number <= kMaxStorageCards; ++number) {
    const auto value = root->Config().Get("storage", "card" + std::to_string(number));
    if (!value || value->empty()) continue;
    std::filesystem::path folder = std::filesystem::path(*value).lexically_normal();
    if (!folder.is_absolute()) continue;
    if (folder.filename().empty() && folder != folder.root_path()) folder = folder.parent_path();
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    std::u16string name = u"Storage Card";
    if (!cards.empty()) name += Utf8ToUtf16(std::to_string(cards.size() + 1));
    cards.push_back(StorageCard{std::move(name), std::move(folder)});
  }
  return cards;
}

}  // namespace platform
