/*
 * Maps a split device path onto a host path by walking the host folders one component at a time.
 * ResolveDevicePath checks the written form with SplitDevicePath and hands the components to
 * ResolveComponents. ResolveComponents first picks the volume: a storage card whose name matches
 * the first component, else the device root. It then asks FindEntry for each remaining component
 * in turn; FindEntry tries the exact host spelling and falls back to a case-insensitive scan of
 * the folder. Each entry found is lstat'ed and refused when it is a link, or when it is not a
 * folder and more components follow.
 */
#include "files/PathResolver.h"

#include <cerrno>
#include <optional>

#include "files/DirectoryReader.h"
#include "files/HostError.h"
#include "files/HostName.h"
#include "files/NameMatch.h"
#include "files/PathSyntax.h"
#include "root/DeviceRoot.h"

namespace platform {
namespace {

// The host entry in folder that name stands for: the entry of exactly that
// name, else the first (in byte order, so the choice is stable) whose name
// equals it without case. Host names the device cannot show never match.
Result<std::optional<std::string>> FindEntry(const std::filesystem::path& folder, LinkAtEnd folderLink,
                                             std::u16string_view name) {
  // A direct lstat on the caller's spelling saves the folder scan in the usual case. It succeeds
  // even for a link, which the walk refuses afterwards.
  std::string exact = HostNameOf(name);
  struct stat info {};
  if (::lstat((folder / exact).c_str(), &info) == 0) return std::optional<std::string>(std::move(exact));
  if (errno != ENOENT) return HostError(errno, "cannot look at " + (folder / exact).string());
  auto reader = DirectoryReader::Open(folder, folderLink);
  if (!reader) return reader.error();
  std::optional<std::string> best;
  while (auto entry = reader->Next()) {
    const auto deviceName = DeviceNameOf(*entry);
    if (!deviceName || !NamesEqualNoCase(*deviceName, name)) continue;
    // Byte order, not directory order: with "Foo" and "FOO" present and "foo" asked for, "FOO"
    // wins because 'O' (0x4F) sorts before 'o' (0x6F).
    if (!best || *entry < *best) best = std::move(*entry);
  }
  return best;
}

}  // namespace

Result<ResolvedPath> ResolveComponents(std::span<const std::u16string> components, std::u16string_view devicePath,
                                       PathUse use) {
  ResolvedPath resolved;
  resolved.host = DeviceRoot::Current()->Path();
  resolved.place = PathPlace::DeviceRoot;
  std::size_t next = 0;
  if (!components.empty()) {
    // Cards are tried before anything else, so a card named "Storage Card" hides a root folder of
    // the same name.
    for (StorageCard& card : StorageCards()) {
      if (NamesEqualNoCase(card.name, components.front())) {
        resolved.host = std::move(card.hostFolder);
        resolved.place = PathPlace::CardRoot;
        next = 1;
        break;
      }
    }
    // Host-only names are refused only at the top of the device root, never on a card, whatever
    // components follow them.
    if (next == 0 && IsHostOnlyRootName(components.front())) {
      return MakeError(ERROR_ACCESS_DENIED, "the device path " + QuotePath(devicePath) + " names a file of the host");
    }
  }
  if (next == components.size()) {
    // stat, not lstat: the root or card folder may itself be reached through a link.
    if (::stat(resolved.host.c_str(), &resolved.info) != 0) {
      return HostError(errno, "the volume of " + QuotePath(devicePath) + " is missing", ERROR_PATH_NOT_FOUND);
    }
    resolved.exists = true;
    return resolved;
  }
  // Worked out before place is overwritten: "\Temp" is at root level, "\Storage Card\x" is not.
  resolved.atRootLevel = resolved.place == PathPlace::DeviceRoot && components.size() == 1;
  resolved.place = PathPlace::Inside;
  resolved.lastName = components.back();
  for (std::size_t i = next; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    // Only the volume folder may be a link; every deeper folder was lstat'ed on the previous pass
    // and found not to be one.
    auto entry = FindEntry(resolved.host, i == next ? LinkAtEnd::Followed : LinkAtEnd::NotFollowed, components[i]);
    if (!entry) {
      Error error = entry.error();
      // A failed look-up inside a folder reports the path, not the file, as missing.
      if (error.code == ERROR_FILE_NOT_FOUND) error.code = ERROR_PATH_NOT_FOUND;
      return error;
    }
    if (!entry->has_value()) {
      if (!last) return MakeError(ERROR_PATH_NOT_FOUND, "a folder of " + QuotePath(devicePath) + " does not exist");
      if (use == PathUse::Existing) return MakeError(ERROR_FILE_NOT_FOUND, QuotePath(devicePath) + " does not exist");
      // With PathUse::Create a missing last entry takes the caller's spelling, exists stays false
      // and info stays zeroed. For example "\Temp\New File.txt" gives <root>/Temp/New File.txt.
      resolved.host /= HostNameOf(components[i]);
      return resolved;
    }
    resolved.host /= **entry;
    if (::lstat(resolved.host.c_str(), &resolved.info) != 0) {
      // The entry went away between the scan and now.
      return HostError(errno, "cannot look at " + resolved.host.string(), ERROR_PATH_NOT_FOUND);
    }
    // Checked for the last component too, so nothing can be reached or created through a dangling
    // link.
    if (S_ISLNK(resolved.info.st_mode)) {
      return MakeError(ERROR_ACCESS_DENIED, "the device path " + QuotePath(devicePath) +
                                                " passes a symbolic link, which the device never follows");
    }
    if (!last && !S_ISDIR(resolved.info.st_mode)) {
      return MakeError(ERROR_PATH_NOT_FOUND, "a component of " + QuotePath(devicePath) + " is not a folder");
    }
    // Pipes, sockets and device nodes end here.
    if (last && !S_ISDIR(resolved.info.st_mode) && !S_ISREG(resolved.info.st_mode)) {
      return MakeError(ERROR_ACCESS_DENIED, QuotePath(devicePath) + " is neither a file nor a folder");
    }
  }
  resolved.exists = true;
  return resolved;
}

// Wildcards are refused, so every component must name one entry.
Result<ResolvedPath> ResolveDevicePath(std::u16string_view devicePath, PathUse use) {
  auto components = SplitDevicePath(devicePath, Wildcards::Refused);
  if (!components) return components.error();
  return ResolveComponents(*components, devicePath, use);
}

}  // namespace platform
