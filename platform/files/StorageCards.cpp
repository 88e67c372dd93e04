#include "files/StorageCards.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "base/FileStamp.h"
#include "platform/WideText.h"
#include "root/DeviceRoot.h"

namespace platform {
namespace {

// The card folders of [storage] with their key numbers, in key order;
// values that are not absolute are left out here, once, rather than on
// every look.
struct CardFolder {
  int key;
  std::filesystem::path folder;
};
using CardFolders = std::vector<CardFolder>;

CardFolders CardFoldersOf(const IniFile& config) {
  CardFolders folders;
  for (int key = 1; key <= kMaxStorageCards; ++key) {
    const auto value = config.Get("storage", "card" + std::to_string(key));
    if (!value) continue;
    if (auto folder = CardFolderOf(*value)) folders.push_back({key, std::move(*folder)});
  }
  return folders;
}

// The folders as read from one version of one root's device.ini.
struct CardSettings {
  std::uint64_t generation = 0;
  FileStamp stamp;
  std::shared_ptr<const CardFolders> folders;
};

std::mutex cardSettingsLock;
CardSettings cardSettings;

// The folders of device.ini as it is now. The file is read again only when
// its stamp changed, so the usual look costs one lstat. A file that cannot
// be read or parsed (an editor caught half way) keeps the cards read last,
// and says so once for that version of the file; the first look of a root
// then takes what the root read when it was opened.
std::shared_ptr<const CardFolders> CurrentCardFolders() {
  const auto root = DeviceRoot::Current();
  const std::filesystem::path file = root->ConfigFile();
  const FileStamp stamp = StampOf(file);
  std::lock_guard lock(cardSettingsLock);
  const bool sameRoot = cardSettings.folders != nullptr && cardSettings.generation == root->Generation();
  if (sameRoot && cardSettings.stamp == stamp) return cardSettings.folders;
  std::shared_ptr<const CardFolders> folders;
  if (!stamp.present) {
    folders = std::make_shared<const CardFolders>();
  } else if (auto loaded = IniFile::Load(file)) {
    folders = std::make_shared<const CardFolders>(CardFoldersOf(*loaded));
  } else {
    std::fprintf(stderr, "[%d] storage cards: %s; the cards stay as they were until it can be read\n",
                 static_cast<int>(::getpid()), loaded.error().message.c_str());
    folders = sameRoot ? cardSettings.folders : std::make_shared<const CardFolders>(CardFoldersOf(root->Config()));
  }
  cardSettings = {root->Generation(), stamp, folders};
  return folders;
}

}  // namespace

std::optional<std::filesystem::path> CardFolderOf(std::string_view value) {
  if (value.empty()) return std::nullopt;
  std::filesystem::path folder = std::filesystem::path(value).lexically_normal();
  if (!folder.is_absolute()) return std::nullopt;
  if (folder.filename().empty() && folder != folder.root_path()) folder = folder.parent_path();
  return folder;
}

std::vector<StorageCard> StorageCards() {
  const auto folders = CurrentCardFolders();
  std::vector<StorageCard> cards;
  for (const CardFolder& card : *folders) {
    struct stat info {};
    if (::stat(card.folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    std::u16string name = u"Storage Card";
    if (!cards.empty()) name += Utf8ToUtf16(std::to_string(cards.size() + 1));
    cards.push_back(StorageCard{std::move(name), card.folder, card.key});
  }
  return cards;
}

}  // namespace platform
