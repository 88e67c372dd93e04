/*
 * Tests ResourceTable::Parse on compiled tables read from disk. A good table must parse and answer
 * lookups by type and name, by ordinal and through FindString. Damaged or cut-short tables must
 * fail as a whole. Each corruption case patches one header or entry field of a valid table in
 * place, so it exercises one check. The parsed table keeps views into the byte vector, so the
 * vector must outlive the table.
 */
#include "modules/ResourceTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "modules/StringResource.h"
#include "platform/Errors.h"

namespace {

using platform::ResourceKey;
using platform::ResourceTable;

// Reads the whole file in binary mode into a byte vector, with no newline translation.
std::vector<BYTE> ReadTable(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Both helpers move a 4-byte field through memcpy, so no aligned DWORD access is needed and the
// value keeps host byte order. Neither checks bounds, so at + 4 must not exceed the vector's size.
void Put32(std::vector<BYTE>& bytes, std::size_t at, DWORD value) { std::memcpy(bytes.data() + at, &value, 4); }
DWORD Get32(const std::vector<BYTE>& bytes, std::size_t at) {
  DWORD value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

TEST(ResourceTable, ACompiledTableParsesAndFindsItsEntries) {
  const auto bytes = ReadTable(LOCALIZED_TABLE);
  auto table = ResourceTable::Parse(bytes);
  ASSERT_TRUE(table) << table.error().message;
  // The table's stated size must equal the file's length exactly.
  EXPECT_EQ(table->Size(), bytes.size());
  EXPECT_NE(table->Find(ResourceKey::Id(5), ResourceKey::Id(103)), nullptr);
  EXPECT_NE(table->Find(*ResourceKey::From(u"city"), *ResourceKey::From(u"WORLD")), nullptr);
  // Same type as above, but id 104 has no entry, so the lookup misses with nullptr rather than an
  // error.
  EXPECT_EQ(table->Find(ResourceKey::Id(5), ResourceKey::Id(104)), nullptr);
  EXPECT_EQ(platform::FindString(*table, 1500), u"Never translated");
  // This table has no ordinals; the next test covers ordinals with no entries.
  EXPECT_EQ(table->OrdinalCount(), 0u);
}

TEST(ResourceTable, OrdinalsNameTheirExports) {
  const auto bytes = ReadTable(ORDINALS_TABLE);  // the table's views point into these bytes
  auto table = ResourceTable::Parse(bytes);
  ASSERT_TRUE(table) << table.error().message;
  EXPECT_EQ(table->OrdinalName(240), "InitializeCustomItem");
  EXPECT_EQ(table->OrdinalName(241), "CustomItemOptionsDlgProc");
  // An ordinal the table does not name yields nullopt rather than an empty name.
  EXPECT_EQ(table->OrdinalName(2), std::nullopt);
  EXPECT_TRUE(table->Entries().empty());
}

struct Corruption {
  const char* what;
  void (*apply)(std::vector<BYTE>& table);
};
// Lets gtest print each case by its name instead of dumping the struct's bytes.
void PrintTo(const Corruption& c, std::ostream* out) { *out << c.what; }

class CorruptTables : public ::testing::TestWithParam<Corruption> {};

// Every case must come back as an error with ERROR_BAD_EXE_FORMAT and no table. The size check
// keeps every patched offset inside the vector, up to the last byte of entry 1 at 72.
TEST_P(CorruptTables, AreRefusedWhole) {
  auto bytes = ReadTable(LOCALIZED_TABLE);
  ASSERT_GT(bytes.size(), 100u);
  GetParam().apply(bytes);
  auto table = ResourceTable::Parse(bytes);
  ASSERT_FALSE(table);
  EXPECT_EQ(table.error().code, static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

// The header is 32 bytes, and entries follow from 32. Each entry takes 20 bytes (52 - 32), which
// is also the length DuplicateEntry copies. Going by the corruptions, an entry holds the type at
// +0, the name at +4, flags at +8, the data offset at +12 and the data size at +16.
constexpr std::size_t kEntry0 = 32;
constexpr std::size_t kEntry1 = 52;

// Two of the values work out as follows. For TooManyEntries, 0x10000000 entries of 20 bytes come
// to 0x140000000 bytes, which does not fit in 32 bits and wraps to 0x40000000. For
// EntriesUnaligned, 34 is not a multiple of 4. The last lambda turns each case's name into the
// test name.
INSTANTIATE_TEST_SUITE_P(
    Modules, CorruptTables,
    ::testing::Values(Corruption{"Signature", [](auto& b) { b[0] = 'X'; }},
                      Corruption{"Version", [](auto& b) { b[4] = 2; }},
                      Corruption{"HeaderSize", [](auto& b) { b[6] = 31; }},
                      Corruption{"SizeBeyondTheBytes", [](auto& b) { Put32(b, 8, static_cast<DWORD>(b.size() + 4)); }},
                      Corruption{"SizeBelowTheHeader", [](auto& b) { Put32(b, 8, 16); }},
                      Corruption{"TooManyEntries", [](auto& b) { Put32(b, 12, 0x10000000); }},
                      Corruption{"EntriesUnaligned", [](auto& b) { Put32(b, 16, 34); }},
                      Corruption{"TooManyOrdinals", [](auto& b) { Put32(b, 20, 0xffffffff); }},
                      Corruption{"UnknownEntryFlag", [](auto& b) { Put32(b, kEntry0 + 8, Get32(b, kEntry0 + 8) | 4); }},
                      Corruption{"TypeIdZero",
                                 [](auto& b) {
                                   // The flags word is zeroed along with the type. TypeIdTooLarge
                                   // below does the same with 0x10000, one past the largest 16-bit
                                   // value.
                                   Put32(b, kEntry0, 0);
                                   Put32(b, kEntry0 + 8, 0);
                                 }},
                      Corruption{"TypeIdTooLarge",
                                 [](auto& b) {
                                   Put32(b, kEntry0, 0x10000);
                                   Put32(b, kEntry0 + 8, 0);
                                 }},
                      Corruption{"NameOffsetOdd",
                                 [](auto& b) {
                                   // 33 is odd, and flags are set to 2 with it. NameOffsetBeyond
                                   // does the same with 0x7ffffff0, far past the end of any table
                                   // read here.
                                   Put32(b, kEntry0 + 4, 33);
                                   Put32(b, kEntry0 + 8, 2);
                                 }},
                      Corruption{"NameOffsetBeyond",
                                 [](auto& b) {
                                   Put32(b, kEntry0 + 4, 0x7ffffff0);
                                   Put32(b, kEntry0 + 8, 2);
                                 }},
                      Corruption{"DataBeyond", [](auto& b) { Put32(b, kEntry0 + 16, static_cast<DWORD>(b.size())); }},
                      Corruption{"DataUnaligned", [](auto& b) { Put32(b, kEntry0 + 12, Get32(b, kEntry0 + 12) + 2); }},
                      Corruption{"DataOffsetWraps",
                                 [](auto& b) {
                                   // Offset 0xfffffffc plus size 8 is 0x100000004, which wraps to
                                   // 4 in 32-bit arithmetic.
                                   Put32(b, kEntry0 + 12, 0xfffffffc);
                                   Put32(b, kEntry0 + 16, 8);
                                 }},
                      Corruption{"DuplicateEntry",
                                 [](auto& b) { std::memcpy(b.data() + kEntry1, b.data() + kEntry0, 20); }}),
    [](const auto& info) { return std::string(info.param.what); });

// Lengths step by 1 up to 64, then by 61: 0, 1, ..., 63, 64, 125, 186 and so on, below the full
// size. Every cut inside the header is tried, plus a spread of later cuts. first() builds a prefix
// view without copying.
TEST(ResourceTable, EveryTruncationIsRefused) {
  const auto bytes = ReadTable(LOCALIZED_TABLE);
  for (std::size_t length = 0; length < bytes.size(); length += (length < 64 ? 1 : 61)) {
    EXPECT_FALSE(ResourceTable::Parse(std::span(bytes).first(length))) << length;
  }
}

// Damaging only a string block's contents must leave the table parseable, while FindString refuses
// the strings in that block.
TEST(ResourceTable, ABrokenStringBlockYieldsNoString) {
  auto bytes = ReadTable(LOCALIZED_TABLE);
  auto table = ResourceTable::Parse(bytes);
  ASSERT_TRUE(table);
  const auto* block = table->Find(ResourceKey::Id(6), ResourceKey::Id(1));
  ASSERT_NE(block, nullptr);
  // The entry's data is a view into bytes, so its file offset is the pointer difference. The patch
  // goes to the block's first two bytes.
  const std::size_t at = static_cast<std::size_t>(block->data.data() - bytes.data());
  bytes[at] = 0xff;  // string 0 claims to be longer than the block
  bytes[at + 1] = 0x7f;
  auto broken = ResourceTable::Parse(bytes);
  ASSERT_TRUE(broken);
  EXPECT_EQ(platform::FindString(*broken, 0), std::nullopt);
  EXPECT_EQ(platform::FindString(*broken, 1), std::nullopt);
}

}  // namespace
