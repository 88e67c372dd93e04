#pragma once
// A validated view of a module's resource table (layout in
// ResourceTableFormat.h). Parse checks every header field, entry, name and
// data range against the bytes it is given, so lookups afterwards never
// leave them; a table that fails any check is refused whole.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "platform/Types.h"

namespace platform {

// A resource type or name: an id, or a name kept case-folded for lookups.
struct ResourceKey {
  WORD id = 0;  // 0 when the key is a name
  std::u16string name;

  // From a MAKEINTRESOURCE value or a string; nullopt for null or "".
  static std::optional<ResourceKey> From(const char16_t* value);
  static ResourceKey Id(WORD id) { return {id, {}}; }
  bool IsName() const { return id == 0; }
  bool operator==(const ResourceKey& other) const = default;
  // Ids before names; ids by value, names by folded text.
  bool operator<(const ResourceKey& other) const;
};

class ResourceTable {
 public:
  struct Entry {
    ResourceKey type;
    ResourceKey name;
    std::span<const BYTE> data;
  };

  // Bytes must stay alive as long as the table; data spans point into them.
  static Result<ResourceTable> Parse(std::span<const BYTE> bytes);
  // A table with nothing in it, for files that carry none.
  ResourceTable() = default;

  const Entry* Find(const ResourceKey& type, const ResourceKey& name) const;
  std::span<const Entry> Entries() const { return entries_; }
  // The export name an ordinal stands for.
  std::optional<std::string_view> OrdinalName(WORD ordinal) const;
  std::size_t OrdinalCount() const { return ordinals_.size(); }
  std::size_t Size() const { return size_; }

 private:
  std::vector<Entry> entries_;                               // sorted by (type, name)
  std::vector<std::pair<WORD, std::string_view>> ordinals_;  // sorted by ordinal
  std::size_t size_ = 0;
};

}  // namespace platform
