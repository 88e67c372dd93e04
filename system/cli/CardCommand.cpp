/*
 * Implements the `card` subcommand against the [storage] section of device.ini. RunCard checks the
 * shape of the arguments before it loads anything, then hands List, Insert or Eject its own
 * Settings: the parsed file plus the permission bits to write it back with. Insert and Eject
 * change only that copy and call SaveSettings after every check has passed, so a refused command
 * leaves the file as it was. The name shown for a key comes from StorageCards(), the device's view
 * of the cards present, matched to the file by key number.
 */
#include "cli/CardCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "base/HostFile.h"
#include "cli/Subcommand.h"
#include "files/StorageCards.h"
#include "platform/WideText.h"
#include "root/DeviceRoot.h"
#include "root/IniFile.h"

namespace platform::cli {
namespace {

constexpr const char* kUsage =
    "usage: voltora-cli card                     list the cards of device.ini: key, name, host folder, state\n"
    "       voltora-cli card insert HOSTFOLDER   add an existing absolute host folder as a card\n"
    "       voltora-cli card eject NAME-OR-KEY   remove a card (\"Storage Card2\", \"card3\" or \"3\")\n";

constexpr const char* kSection = "storage";

int Usage() {
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

int Failed(const std::string& why) {
  std::fprintf(stderr, "voltora-cli card: %s\n", why.c_str());
  return kExitFailed;
}

// For example, KeyOf(3) gives "card3"; every key written, read or removed in [storage] is built
// here.
std::string KeyOf(int number) { return "card" + std::to_string(number); }

// device.ini as it is now, with the permission bits to write it back with.
struct Settings {
  IniFile ini;
  // 0600 is kept when stat fails, so a file that cannot be examined is written back readable by
  // its owner only.
  unsigned mode = 0600;
};

Result<Settings> LoadSettings() {
  const auto file = DeviceRoot::Current()->ConfigFile();
  auto ini = IniFile::Load(file);
  if (!ini) return ini.error();
  Settings settings{std::move(*ini)};
  struct stat info {};
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits that st_mode also carries.
  if (::stat(file.c_str(), &info) == 0) settings.mode = info.st_mode & 07777;
  return settings;
}

Result<void> SaveSettings(const Settings& settings) {
  return ReplaceHostFile(DeviceRoot::Current()->ConfigFile(), settings.ini.Serialize(), settings.mode);
}

// Finds the device's card for this key, or nothing when the device shows none for it; the card is
// moved out of the list StorageCards() returned.
std::optional<StorageCard> PresentCard(int key) {
  for (StorageCard& card : StorageCards()) {
    if (card.key == key) return std::move(card);
  }
  return std::nullopt;
}

int List(const Settings& settings) {
  bool any = false;
  // An absent key and an empty value are both treated as no card, so "card2=" is neither listed
  // nor counted.
  for (int key = 1; key <= kMaxStorageCards; ++key) {
    const auto value = settings.ini.Get(kSection, KeyOf(key));
    if (!value || value->empty()) continue;
    any = true;
    const auto folder = CardFolderOf(*value);
    const auto card = PresentCard(key);
    // For example, a key with an absolute folder that the device shows is "present"; the same
    // folder without a card is "missing"; a relative value is "ignored".
    const char* state = card ? "present" : folder ? "missing" : "ignored: not an absolute host folder";
    // The name column is "-" for a card the device does not show; the folder column falls back to
    // the raw value when it is not an absolute folder.
    std::printf("%s\t%s\t%s\t%s\n", KeyOf(key).c_str(), card ? Utf16ToUtf8(card->name).c_str() : "-",
                folder ? folder->c_str() : value->c_str(), state);
  }
  if (!any) std::printf("no storage cards: device.ini's [storage] names none\n");
  return kExitOk;
}

int Insert(Settings settings, const std::string& argument) {
  const auto folder = CardFolderOf(argument);
  if (!folder) return Failed("\"" + argument + "\" is not an absolute host folder; nothing was changed");
  struct stat info {};
  // stat follows symbolic links, so a link to a folder passes the S_ISDIR check below.
  if (::stat(folder->c_str(), &info) != 0) {
    return Failed(folder->string() + " does not exist; make the folder first, then insert it");
  }
  if (!S_ISDIR(info.st_mode)) return Failed(folder->string() + " is not a folder; nothing was changed");
  // One pass finds the lowest free key and refuses a folder already present. For example, with
  // card1 and card3 set and card2 empty, the folder goes to card2; the comparison uses
  // CardFolderOf on both sides.
  std::optional<int> free;
  for (int key = 1; key <= kMaxStorageCards; ++key) {
    const auto value = settings.ini.Get(kSection, KeyOf(key));
    if (!value || value->empty()) {
      if (!free) free = key;
    } else if (CardFolderOf(*value) == folder) {
      return Failed(folder->string() + " is " + KeyOf(key) + " already; nothing was changed");
    }
  }
  if (!free) {
    return Failed("every key from card1 to card" + std::to_string(kMaxStorageCards) + " holds a card; eject one first");
  }
  // A value the file would not give back as written (a line break, blanks
  // at its ends) is refused rather than stored as some other folder.
  settings.ini.Set(kSection, KeyOf(*free), folder->string());
  // The serialized file is parsed again and the new key read back; only an exact match lets the
  // save go ahead.
  const auto reread = IniFile::Parse(settings.ini.Serialize());
  if (!reread || reread->Get(kSection, KeyOf(*free)) != folder->string()) {
    return Failed("\"" + argument + "\" cannot be written to device.ini as it is; nothing was changed");
  }
  if (auto saved = SaveSettings(settings); !saved) return Failed(saved.error().message);
  // The device is asked after the save; "?" is printed when it does not yet show a card for the
  // new key.
  const auto card = PresentCard(*free);
  std::printf("%s is %s, shown as \\%s\n", folder->c_str(), KeyOf(*free).c_str(),
              card ? Utf16ToUtf8(card->name).c_str() : "?");
  return kExitOk;
}

// The key a NAME-OR-KEY names: a card's name on the device (any case), or
// "cardN" or "N" of a key that holds a folder.
std::optional<int> KeyNamed(const Settings& settings, const std::string& argument) {
  // Card names are tried first, byte by byte in UTF-8 with tolower, so only ASCII letters match in
  // any case. The four-iterator std::equal also requires equal lengths.
  for (const StorageCard& card : StorageCards()) {
    const std::string name = Utf16ToUtf8(card.name);
    if (std::equal(name.begin(), name.end(), argument.begin(), argument.end(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return card.key;
    }
  }
  // "cardN" and "N" count only for keys that hold a value; "3" with card3 empty or absent finds
  // nothing.
  for (int key = 1; key <= kMaxStorageCards; ++key) {
    if (argument != KeyOf(key) && argument != std::to_string(key)) continue;
    const auto value = settings.ini.Get(kSection, KeyOf(key));
    if (value && !value->empty()) return key;
  }
  return std::nullopt;
}

int Eject(Settings settings, const std::string& argument) {
  const auto key = KeyNamed(settings, argument);
  if (!key) return Failed("there is no card \"" + argument + "\"; 'voltora-cli card' lists them");
  // The old value is read before Remove so the message can name the folder that was ejected.
  const std::string value = settings.ini.Get(kSection, KeyOf(*key)).value_or("");
  settings.ini.Remove(kSection, KeyOf(*key));
  if (auto saved = SaveSettings(settings); !saved) return Failed(saved.error().message);
  std::printf("%s (%s) ejected\n", KeyOf(*key).c_str(), value.c_str());
  return kExitOk;
}

}  // namespace

int RunCard(std::span<const std::string> args) {
  // An explicit help goes to standard output with success, unlike a usage error, which goes to
  // standard error.
  if (args.size() == 1 && args[0] == "help") {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  const bool list = args.empty();
  const bool insert = args.size() == 2 && args[0] == "insert";
  const bool eject = args.size() == 2 && args[0] == "eject";
  // Any other shape is a usage error, for example "insert" with no folder, or "eject" with two
  // names.
  if (!list && !insert && !eject) return Usage();
  auto settings = LoadSettings();
  // The failure message adds "nothing was changed" only for insert and eject, since list never
  // writes.
  if (!settings) return Failed(settings.error().message + (list ? "" : "; nothing was changed"));
  if (list) return List(*settings);
  return insert ? Insert(std::move(*settings), args[1]) : Eject(std::move(*settings), args[1]);
}

}  // namespace platform::cli
