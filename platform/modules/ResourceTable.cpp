/*
 * Turns a module's raw resource blob into a ResourceTable and answers lookups on it. Parse checks
 * the header, narrows the view to the declared table size, decodes each entry's type and name into
 * ResourceKeys and its data into a span of the same bytes, then sorts entries by (type, name) and
 * ordinals by number and refuses duplicates. Find and OrdinalName depend on that order for their
 * binary searches. ResourceKey::From builds a key of the same shape from a caller's
 * MAKEINTRESOURCE value or string, folding names as Parse does so both sides compare equal.
 */
#include "modules/ResourceTable.h"

#include <algorithm>
#include <cstring>

#include "modules/ByteReader.h"
#include "modules/ResourceTableFormat.h"
#include "platform/Modules.h"
#include "platform/WideText.h"

namespace platform {
namespace {

namespace format = resource_format;

Error CorruptTable(const std::string& what) {
  return MakeError(ERROR_BAD_EXE_FORMAT, "corrupt resource table: " + what);
}

// A wide name at offset: 2-aligned, length, units, and a 0 unit.
std::optional<std::u16string> WideNameAt(std::span<const BYTE> bytes, DWORD offset) {
  // Wide names are read in 2-byte units, so an odd offset is refused, as the layout requires.
  if (offset % 2 != 0) return std::nullopt;
  ByteReader reader(bytes);
  WORD length = 0;
  // Starts nonzero so that only a 0 actually read passes.
  WORD terminator = 1;
  std::u16string name;
  if (!reader.Seek(offset) || !reader.U16(length) || length == 0 || !reader.Wide(length, name) ||
      !reader.U16(terminator) || terminator != 0) {
    return std::nullopt;
  }
  // A name with a 0 unit inside could never equal a key built from a NUL-terminated string, so it
  // fails the whole table.
  if (name.find(u'\0') != std::u16string::npos) return std::nullopt;
  return name;
}

std::optional<std::string_view> NarrowNameAt(std::span<const BYTE> bytes, DWORD offset) {
  ByteReader reader(bytes);
  WORD length = 0;
  if (!reader.Seek(offset) || !reader.U16(length) || length == 0) return std::nullopt;
  const auto text = reader.Bytes(length);
  BYTE terminator = 1;
  if (!text || !reader.U8(terminator) || terminator != 0) return std::nullopt;
  // The view points into the blob, so an ordinal's name lives only as long as those bytes.
  const std::string_view name(reinterpret_cast<const char*>(text->data()), text->size());
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  return name;
}

std::optional<ResourceKey> KeyAt(std::span<const BYTE> bytes, DWORD value, bool named) {
  if (!named) {
    // Id 0 is refused because ResourceKey uses id 0 to mark a name, and ids must fit in a WORD.
    if (value == 0 || value > 0xffff) return std::nullopt;
    return ResourceKey::Id(static_cast<WORD>(value));
  }
  auto name = WideNameAt(bytes, value);
  if (!name) return std::nullopt;
  // Folded like the keys From builds, so lookups ignore case.
  return ResourceKey{0, FoldCase(*name)};
}

}  // namespace

std::optional<ResourceKey> ResourceKey::From(const char16_t* value) {
  if (value == nullptr) return std::nullopt;
  // IS_INTRESOURCE values carry the id in the pointer's low word.
  if (IS_INTRESOURCE(value)) return Id(static_cast<WORD>(reinterpret_cast<std::uintptr_t>(value)));
  const std::u16string_view text = WideView(value);
  if (text.empty()) return std::nullopt;
  // "#123" names resource 123, as on the handheld.
  if (text.size() > 1 && text[0] == u'#') {
    unsigned number = 0;
    for (char16_t c : text.substr(1)) {
      // number is checked before each step, so it stays below 0x10000 * 10 + 9 and cannot wrap; a
      // non-digit or too large a number keeps the text as a name, so "#12a" and "#700000" are
      // names.
      if (c < u'0' || c > u'9' || number > 0xffff) return ResourceKey{0, FoldCase(text)};
      number = number * 10 + (c - u'0');
    }
    // "#0" and "#70000" finish the loop but fall outside 1..0xffff, so they are also kept as
    // names; "#12" becomes id 12.
    if (number >= 1 && number <= 0xffff) return Id(static_cast<WORD>(number));
  }
  return ResourceKey{0, FoldCase(text)};
}

bool ResourceKey::operator<(const ResourceKey& other) const {
  // Id(5) sorts before any name, and a name is never less than an id.
  if (IsName() != other.IsName()) return !IsName();
  return IsName() ? name < other.name : id < other.id;
}

Result<ResourceTable> ResourceTable::Parse(std::span<const BYTE> bytes) {
  ByteReader header(bytes);
  char magic[4] = {};
  for (char& c : magic) {
    BYTE b = 0;
    // The signature is read byte by byte so a blob shorter than 4 bytes is caught.
    if (!header.U8(b)) return CorruptTable("shorter than its header");
    c = static_cast<char>(b);
  }
  if (std::memcmp(magic, format::kMagic, 4) != 0) return CorruptTable("wrong signature");
  WORD version = 0;
  WORD headerSize = 0;
  DWORD tableSize = 0, entryCount = 0, entriesAt = 0, ordinalCount = 0, ordinalsAt = 0, reserved = 0;
  if (!header.U16(version) || !header.U16(headerSize) || !header.U32(tableSize) || !header.U32(entryCount) ||
      !header.U32(entriesAt) || !header.U32(ordinalCount) || !header.U32(ordinalsAt) || !header.U32(reserved)) {
    return CorruptTable("shorter than its header");
  }
  if (version != format::kVersion) return CorruptTable("unknown version " + std::to_string(version));
  if (headerSize != format::kHeaderSize) return CorruptTable("wrong header size");
  // tableSize may only narrow the given bytes, never widen them.
  if (tableSize < format::kHeaderSize || tableSize > bytes.size())
    return CorruptTable("its size exceeds the module's table");
  // From here on every name and data read is bounded by tableSize.
  bytes = bytes.first(tableSize);
  // Sums are taken in 64 bits: 0x0CCCCCCD entries of 20 bytes make 0x100000004, which 32 bits
  // would wrap to 4.
  const auto fits = [&](DWORD at, DWORD count, DWORD size) {
    return at % 4 == 0 && at >= format::kHeaderSize &&
           static_cast<std::uint64_t>(at) + static_cast<std::uint64_t>(count) * size <= tableSize;
  };
  if (!fits(entriesAt, entryCount, format::kEntrySize)) return CorruptTable("resource entries out of bounds");
  if (!fits(ordinalsAt, ordinalCount, format::kOrdinalSize)) return CorruptTable("ordinal entries out of bounds");

  ResourceTable table;
  table.size_ = tableSize;
  // fits has already bounded entryCount, so this reserves at most tableSize / 20 entries.
  table.entries_.reserve(entryCount);
  ByteReader entries(bytes, entriesAt);
  for (DWORD i = 0; i < entryCount; ++i) {
    DWORD type = 0, name = 0, flags = 0, dataAt = 0, dataSize = 0;
    if (!entries.U32(type) || !entries.U32(name) || !entries.U32(flags) || !entries.U32(dataAt) ||
        !entries.U32(dataSize)) {
      return CorruptTable("resource entries out of bounds");
    }
    // Any flag bit besides the two name flags fails the table.
    if ((flags & ~(format::kTypeIsName | format::kNameIsName)) != 0) return CorruptTable("unknown entry flags");
    auto typeKey = KeyAt(bytes, type, (flags & format::kTypeIsName) != 0);
    auto nameKey = KeyAt(bytes, name, (flags & format::kNameIsName) != 0);
    if (!typeKey || !nameKey) return CorruptTable("bad type or name in entry " + std::to_string(i));
    // Same 64-bit sum as fits, so a large dataSize cannot wrap past the check.
    if (dataAt % format::kDataAlignment != 0 || static_cast<std::uint64_t>(dataAt) + dataSize > tableSize) {
      return CorruptTable("data of entry " + std::to_string(i) + " out of bounds");
    }
    // Data spans point into bytes, which must outlive the table.
    table.entries_.push_back({std::move(*typeKey), std::move(*nameKey), bytes.subspan(dataAt, dataSize)});
  }
  // Sorted with the same ordering Find's lower_bound uses.
  std::sort(table.entries_.begin(), table.entries_.end(),
            [](const Entry& a, const Entry& b) { return a.type == b.type ? a.name < b.name : a.type < b.type; });
  // After the sort equal (type, name) pairs sit side by side, so one pass finds duplicates and
  // Find's result is unique.
  for (std::size_t i = 1; i < table.entries_.size(); ++i) {
    if (table.entries_[i].type == table.entries_[i - 1].type && table.entries_[i].name == table.entries_[i - 1].name) {
      return CorruptTable("a resource is listed twice");
    }
  }

  ByteReader ordinals(bytes, ordinalsAt);
  for (DWORD i = 0; i < ordinalCount; ++i) {
    WORD ordinal = 0, pad = 0;
    DWORD nameAt = 0;
    if (!ordinals.U16(ordinal) || !ordinals.U16(pad) || !ordinals.U32(nameAt))
      return CorruptTable("ordinal entries out of bounds");
    const auto exportName = NarrowNameAt(bytes, nameAt);
    // Ordinal 0 is refused; the layout allows 1..65535.
    if (ordinal == 0 || !exportName) return CorruptTable("bad ordinal entry " + std::to_string(i));
    table.ordinals_.emplace_back(ordinal, *exportName);
  }
  // Pairs sort by ordinal first, so equal ordinals sit together for the check below.
  std::sort(table.ordinals_.begin(), table.ordinals_.end());
  for (std::size_t i = 1; i < table.ordinals_.size(); ++i) {
    if (table.ordinals_[i].first == table.ordinals_[i - 1].first) return CorruptTable("an ordinal is listed twice");
  }
  return table;
}

const ResourceTable::Entry* ResourceTable::Find(const ResourceKey& type, const ResourceKey& name) const {
  // The keys are passed by pointer so none is copied for the search; the comparator orders exactly
  // as the sort in Parse.
  const auto it =
      std::lower_bound(entries_.begin(), entries_.end(), std::pair(&type, &name),
                       [](const Entry& entry, const std::pair<const ResourceKey*, const ResourceKey*>& key) {
                         if (!(entry.type == *key.first)) return entry.type < *key.first;
                         return entry.name < *key.second;
                       });
  // lower_bound gives the first entry not below the key, so equality still has to be checked.
  if (it == entries_.end() || !(it->type == type) || !(it->name == name)) return nullptr;
  return &*it;
}

std::optional<std::string_view> ResourceTable::OrdinalName(WORD ordinal) const {
  const auto it = std::lower_bound(ordinals_.begin(), ordinals_.end(), ordinal,
                                   [](const auto& entry, WORD value) { return entry.first < value; });
  // Same check: the first ordinal not below the one asked for may be a larger one.
  if (it == ordinals_.end() || it->first != ordinal) return std::nullopt;
  return it->second;
}

}  // namespace platform
