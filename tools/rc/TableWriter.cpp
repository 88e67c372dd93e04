/*
 * Turns the parsed resources and the ordinal list into one byte buffer: a fixed header, one entry
 * per resource, one record per ordinal, then the names and the data. WriteTable reserves the fixed
 * area as zeros and appends names and data while remembering their offsets. Only then does it
 * patch the header, entries and ordinal records, so every offset is known before it is written.
 * Resources are sorted by type and then name; ordinals keep their given order.
 */
#include "TableWriter.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "ByteWriter.h"
#include "modules/ResourceTableFormat.h"

namespace rc {
namespace {

namespace format = platform::resource_format;

bool IsCName(const std::string& name) {
  // Accepts 1 to 255 ASCII letters, digits and underscores, not starting with a digit:
  // "InitializeCustomItem" passes, while "not-a-name" and "9lives" fail.
  if (name.empty() || name.size() > 255 || (name[0] >= '0' && name[0] <= '9')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Ids come before names, so that lookups of numbered resources, the usual
// case, find them first.
bool Before(const ResourceId& a, const ResourceId& b) {
  // A numeric id sorts before any name; ids ascend numerically and names compare by UTF-16 code
  // unit.
  if (a.named != b.named) return !a.named;
  return a.named ? a.name < b.name : a.id < b.id;
}

}  // namespace

Outcome<OrdinalExport> ParseOrdinal(const std::string& text) {
  const std::size_t eq = text.find('=');
  OrdinalExport result;
  unsigned value = 0;
  const char* last = text.data() + (eq == std::string::npos ? text.size() : eq);
  const auto [ptr, ec] = std::from_chars(text.data(), last, value);
  // One test rejects a missing '=', non-digits (from_chars takes no sign or spaces), trailing text
  // before '=' as in "12a=X", and values outside 1 to 65535. "240=X" gives 240, while "5" and
  // "70000=Big" fail.
  if (eq == std::string::npos || ec != std::errc() || ptr != last || value == 0 || value > 0xffff) {
    return {std::nullopt,
            Diagnostic{{"ordinal", 0}, "\"" + text + "\" is not ORDINAL=NAME with an ordinal from 1 to 65535"}};
  }
  result.ordinal = static_cast<std::uint16_t>(value);
  // The name is everything after the first '=', so "5=A=B" yields "A=B", which IsCName then
  // refuses.
  result.name = text.substr(eq + 1);
  if (!IsCName(result.name)) {
    return {std::nullopt, Diagnostic{{"ordinal", 0}, "\"" + result.name + "\" is not the C name of an export"}};
  }
  return {result, std::nullopt};
}

Outcome<std::vector<std::uint8_t>> WriteTable(const std::vector<Resource>& resources,
                                              const std::vector<OrdinalExport>& ordinals) {
  std::set<std::uint16_t> seen;
  for (const OrdinalExport& ordinal : ordinals) {
    // Duplicates are checked before any output is built, so a repeated ordinal fails without
    // laying anything out.
    if (!seen.insert(ordinal.ordinal).second) {
      return {std::nullopt,
              Diagnostic{{"ordinal", 0}, "ordinal " + std::to_string(ordinal.ordinal) + " is given twice"}};
    }
  }
  std::vector<const Resource*> sorted;
  for (const Resource& resource : resources) sorted.push_back(&resource);
  // Sorting pointers leaves the caller's vector untouched, and stable_sort keeps resources with
  // the same type and name in their input order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Resource* a, const Resource* b) {
    if (!a->type.SameAs(b->type)) return Before(a->type, b->type);
    return Before(a->name, b->name);
  });

  ByteWriter out;
  // The resize zero-fills the header, entry and ordinal areas, so appended names start after them
  // and the patches below land in place.
  out.Data().resize(format::kHeaderSize + format::kEntrySize * sorted.size() + format::kOrdinalSize * ordinals.size());
  // Names, then data, each at its alignment; entries are patched in after.
  auto wideName = [&](const std::u16string& name) {
    out.Align(2);
    const auto at = static_cast<std::uint32_t>(out.Size());
    out.U16(static_cast<std::uint16_t>(name.size()));
    out.WideZ(name);
    return at;
  };
  std::vector<std::uint32_t> typeNames(sorted.size()), nameNames(sorted.size()), dataOffsets(sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // For a numeric type or name the entry holds the id itself; the flags set below tell a reader
    // which fields are offsets.
    typeNames[i] = sorted[i]->type.named ? wideName(sorted[i]->type.name) : sorted[i]->type.id;
    nameNames[i] = sorted[i]->name.named ? wideName(sorted[i]->name.name) : sorted[i]->name.id;
  }
  std::vector<std::uint32_t> ordinalNames;
  for (const OrdinalExport& ordinal : ordinals) {
    ordinalNames.push_back(static_cast<std::uint32_t>(out.Size()));
    out.U16(static_cast<std::uint16_t>(ordinal.name.size()));
    for (char c : ordinal.name) out.U8(static_cast<std::uint8_t>(c));
    out.U8(0);
  }
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    out.Align(format::kDataAlignment);
    dataOffsets[i] = static_cast<std::uint32_t>(out.Size());
    out.Bytes(sorted[i]->data);
    // Checked after each resource, so the 32-bit offsets and sizes written below never wrap.
    if (out.Size() > 0xffffffffull) return {std::nullopt, Diagnostic{{"table", 0}, "the resources exceed 4 GB"}};
  }
  out.Align(format::kDataAlignment);

  for (int i = 0; i < 4; ++i) out.Data()[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(format::kMagic[i]);
  out.PatchU16(4, format::kVersion);
  out.PatchU16(6, format::kHeaderSize);
  out.PatchU32(8, static_cast<std::uint32_t>(out.Size()));
  out.PatchU32(12, static_cast<std::uint32_t>(sorted.size()));
  out.PatchU32(16, format::kHeaderSize);
  out.PatchU32(20, static_cast<std::uint32_t>(ordinals.size()));
  const std::uint32_t ordinalsAt = format::kHeaderSize + format::kEntrySize * static_cast<std::uint32_t>(sorted.size());
  out.PatchU32(24, ordinalsAt);
  out.PatchU32(28, 0);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const std::size_t at = format::kHeaderSize + format::kEntrySize * i;
    std::uint32_t flags = 0;
    if (sorted[i]->type.named) flags |= format::kTypeIsName;
    if (sorted[i]->name.named) flags |= format::kNameIsName;
    out.PatchU32(at, typeNames[i]);
    out.PatchU32(at + 4, nameNames[i]);
    out.PatchU32(at + 8, flags);
    out.PatchU32(at + 12, dataOffsets[i]);
    out.PatchU32(at + 16, static_cast<std::uint32_t>(sorted[i]->data.size()));
  }
  for (std::size_t i = 0; i < ordinals.size(); ++i) {
    const std::size_t at = ordinalsAt + format::kOrdinalSize * i;
    out.PatchU16(at, ordinals[i].ordinal);
    out.PatchU16(at + 2, 0);
    out.PatchU32(at + 4, ordinalNames[i]);
  }
  return {out.Take(), std::nullopt};
}

}  // namespace rc
