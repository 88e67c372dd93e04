#pragma once
// Storage cards: host folders named in device.ini ([storage] card1=...,
// card2=...) that the device shows as \Storage Card, \Storage Card2, ...

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct StorageCard {
  std::u16string name;               // the name in the device root: "Storage Card", "Storage Card2"
  std::filesystem::path hostFolder;  // absolute, lexically normal, without a trailing separator
};

// The cards present now, in the order of their keys. A card whose folder is
// missing is not inserted, and the cards after it take its name, as the
// handheld names cards in the order they are mounted. Values that are not
// absolute host paths are ignored. Reads the current root's device.ini and
// asks the host whether each folder exists; thread-safe.
std::vector<StorageCard> StorageCards();

// The highest card number read from device.ini (card1 ... card16).
inline constexpr int kMaxStorageCards = 16;

}  // namespace platform
