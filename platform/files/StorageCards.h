#pragma once
// Storage cards: host folders named in device.ini ([storage] card1=...,
// card2=...) that the device shows as \Storage Card, \Storage Card2, ...

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct StorageCard {
  std::u16string name;               // the name in the device root: "Storage Card", "Storage Card2"
  std::filesystem::path hostFolder;  // absolute, lexically normal, without a trailing separator
  int key = 0;                       // N of its [storage] cardN
};

// The cards present now, in the order of their keys. A card whose folder is
// missing is not inserted, and the cards after it take its name, as the
// handheld names cards in the order they are mounted. Values that are not
// absolute host paths are ignored. Follows the current root's device.ini
// while the process runs (read again when its stamp changes, so a card
// written or removed by another process is inserted or ejected at the next
// look) and asks the host whether each folder exists; thread-safe.
std::vector<StorageCard> StorageCards();

// The highest card number read from device.ini (card1 ... card16).
inline constexpr int kMaxStorageCards = 16;

// The host folder a [storage] value names: absolute, lexically normal,
// without a trailing separator; nothing when the value is empty or not
// absolute.
std::optional<std::filesystem::path> CardFolderOf(std::string_view value);

}  // namespace platform
