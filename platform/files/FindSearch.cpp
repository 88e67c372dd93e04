/*
 * Builds a FindSearch's whole listing up front. Start resolves the pattern's folder and, when that
 * folder is the device root, gathers the matching storage cards. It then adds the folder's host
 * entries under their device names, sorts everything by folded name and keeps only the
 * WIN32_FIND_DATA. Next hands the entries out one per call under a mutex. OverStorageCards builds
 * the same kind of listing from the cards alone.
 */
#include "files/FindSearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "files/DirectoryReader.h"
#include "files/FileInfo.h"
#include "files/HostName.h"
#include "files/NameMatch.h"
#include "files/PathResolver.h"
#include "files/PathSyntax.h"
#include "platform/WideText.h"

namespace platform {
namespace {

struct Entry {
  std::u16string sortKey;
  WIN32_FIND_DATA data;
};

Entry MakeEntry(std::u16string_view name, const FileInfo& info) {
  // The sort key is the case-folded name, so the listing's order agrees with the case-insensitive
  // comparison NamesEqualNoCase uses.
  Entry entry{FoldName(name), {}};
  WIN32_FIND_DATA& data = entry.data;
  data.dwFileAttributes = info.attributes;
  data.ftCreationTime = info.creation;
  data.ftLastAccessTime = info.lastAccess;
  data.ftLastWriteTime = info.lastWrite;
  data.nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(info.size);
  // Only the low 32 bits of the inode fit in dwOID.
  data.dwOID = static_cast<DWORD>(info.inode);
  CopyWide(data.cFileName, MAX_PATH, name);
  return entry;
}

// A card's entry as the root's listing shows it: a mounted volume.
std::optional<Entry> CardEntry(const StorageCard& card) {
  auto info = FileInfoOf(card.hostFolder, LinkAtEnd::Followed);
  if (!info) return std::nullopt;
  // The card folder's own attributes are replaced, so a card shows as a directory with TEMPORARY,
  // as GetFileAttributes reports for a card root.
  info->attributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
  return MakeEntry(card.name, *info);
}

}  // namespace

Result<std::shared_ptr<FindSearch>> FindSearch::Start(std::u16string_view pattern) {
  auto components = SplitDevicePath(pattern, Wildcards::InLastComponent);
  if (!components) return components.error();
  // "\" and "\Windows\" name folders but no pattern, which the handheld
  // answers as a search that finds nothing.
  if (components->empty() || IsPathSeparator(pattern.back())) {
    return MakeError(ERROR_FILE_NOT_FOUND, "the search " + QuotePath(pattern) + " has no name pattern");
  }
  const std::u16string namePattern = components->back();
  auto folder = ResolveComponents(std::span(*components).first(components->size() - 1), pattern, PathUse::Existing);
  if (!folder) {
    Error error = folder.error();
    // A missing parent folder is reported as a missing path, not as a missing file.
    if (error.code == ERROR_FILE_NOT_FOUND) error.code = ERROR_PATH_NOT_FOUND;
    return error;
  }
  if (!folder->IsDirectory()) {
    return MakeError(ERROR_PATH_NOT_FOUND, "the folder of the search " + QuotePath(pattern) + " is a file");
  }

  std::vector<Entry> entries;
  std::vector<StorageCard> cards;
  const bool inRoot = folder->place == PathPlace::DeviceRoot;
  if (inRoot) {
    cards = StorageCards();
    for (const StorageCard& card : cards) {
      if (!MatchesPattern(namePattern, card.name)) continue;
      if (auto entry = CardEntry(card)) entries.push_back(std::move(*entry));
    }
  }
  auto reader =
      DirectoryReader::Open(folder->host, folder->IsVolumeRoot() ? LinkAtEnd::Followed : LinkAtEnd::NotFollowed);
  if (!reader) return reader.error();
  while (auto hostName = reader->Next()) {
    const auto name = DeviceNameOf(*hostName);
    if (!name || !MatchesPattern(namePattern, *name)) continue;
    if (inRoot) {
      // At the root, host-only names are skipped, and so is any host entry whose name equals a
      // card's name without case, since the card takes that place in the listing.
      if (IsHostOnlyRootName(*name)) continue;
      const bool hiddenByCard = std::any_of(
          cards.begin(), cards.end(), [&](const StorageCard& card) { return NamesEqualNoCase(card.name, *name); });
      if (hiddenByCard) continue;
    }
    // Links and special files are unreachable by device paths, so they
    // are not shown either.
    auto info = FileInfoOf(folder->host / *hostName);
    if (!info || !(S_ISREG(info->mode) || S_ISDIR(info->mode))) continue;
    entries.push_back(MakeEntry(*name, *info));
  }
  // An empty listing fails instead of yielding a search with no entries, because FindFirstFile
  // reads a first entry without checking for one.
  if (entries.empty()) return MakeError(ERROR_FILE_NOT_FOUND, "nothing matches " + QuotePath(pattern));
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.sortKey < b.sortKey; });
  std::vector<WIN32_FIND_DATA> found;
  found.reserve(entries.size());
  for (const Entry& entry : entries) found.push_back(entry.data);
  return std::shared_ptr<FindSearch>(new FindSearch(std::move(found)));
}

Result<std::shared_ptr<FindSearch>> FindSearch::OverStorageCards() {
  std::vector<WIN32_FIND_DATA> found;
  for (const StorageCard& card : StorageCards()) {
    if (auto entry = CardEntry(card)) found.push_back(entry->data);
  }
  // Having no card gives ERROR_NO_MORE_FILES here, not file not found.
  if (found.empty()) return MakeError(ERROR_NO_MORE_FILES, "the device has no storage card");
  return std::shared_ptr<FindSearch>(new FindSearch(std::move(found)));
}

std::optional<WIN32_FIND_DATA> FindSearch::Next() {
  std::lock_guard lock(lock_);
  if (next_ >= entries_.size()) return std::nullopt;
  return entries_[next_++];
}

}  // namespace platform
