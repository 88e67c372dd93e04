/*
 * Exercises the registry value API on a fresh device root per test: SetUp creates a key under
 * HKEY_CURRENT_USER, and each test writes values through the Set helper or RegSetValueEx, then
 * reads them back through Get, RegQueryValueEx, RegEnumValue and RegQueryInfoKey. The tests cover
 * byte-exact round trips for every type, size queries and short buffers, error codes for missing
 * values and bad arguments, case-insensitive names, the default value, the 255-character name
 * limit and enumeration order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Registry.h"
#include "registry/tests/RegistryTestSupport.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::testing::ScopedDeviceRoot;
using registry_test::Bytes;
using registry_test::Create;
using registry_test::Get;
using registry_test::Key;
using registry_test::Set;

class RegistryValues : public ::testing::Test {
 protected:
  // ASSERT here stops the test before its body runs when the key cannot be created, so no test
  // body uses an empty key_.
  void SetUp() override { ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Quillon\\Tests", key_), ERROR_SUCCESS); }
  // Declared before key_, so key_ is destroyed first and its handle is closed while this root is
  // still in place.
  ScopedDeviceRoot root_;
  Key key_;
};

// One row of the round-trip table: a label for SCOPED_TRACE, the type to store, and the exact
// bytes that must come back.
struct StoredCase {
  const char* what;
  DWORD type;
  std::vector<std::uint8_t> data;
};

TEST_F(RegistryValues, StoresAndReturnsExactlyTheBytesGiven) {
  std::vector<std::uint8_t> large(100000);
  // i * 7 truncated to a byte repeats only every 256 bytes (i = 40 gives 280, stored as 24), so a
  // shifted or cut-off read of the 100000 bytes does not match.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
  // Several rows hold bytes their type does not describe, such as an odd-sized or unterminated
  // string or a two-byte REG_DWORD. The store must return them unchanged rather than check or
  // normalise them by type.
  const StoredCase cases[] = {
      {"string with terminator", REG_SZ, Bytes(u"Voltina 2.0")},
      {"empty string", REG_SZ, Bytes(u"")},
      {"string of odd size", REG_SZ, {0x41, 0x00, 0x42}},
      {"string without terminator", REG_SZ, Bytes(u"abc", false)},
      {"string with embedded nul", REG_SZ, Bytes(std::u16string_view(u"a\0b", 3))},
      {"expandable string", REG_EXPAND_SZ, Bytes(u"%windir%\\Voltina")},
      {"multi string", REG_MULTI_SZ, Bytes(std::u16string_view(u"one\0two\0", 8))},
      {"dword", REG_DWORD, Bytes(DWORD{0xDEADBEEF})},
      {"dword of wrong size", REG_DWORD, {1, 2}},
      {"binary with zeros", REG_BINARY, {0, 0, 255, 0, 1}},
      {"empty binary", REG_BINARY, {}},
      {"none", REG_NONE, {9, 8, 7}},
      {"unknown type", 0x1234, {1}},
      {"large binary", REG_BINARY, large},
      {"non-BMP text", REG_SZ, Bytes(u"Akku \U0001F50B")},
  };
  // Every case writes the same name, so each Set overwrites the previous value. This checks that
  // data and type are both replaced, for example a 100000-byte binary followed by a short string.
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Set(key_.get(), u"Value", c.type, c.data), ERROR_SUCCESS);
    // Starts at a value no case stores, so an out-parameter left untouched fails the type check.
    DWORD type = 0xFFFF;
    LONG rc = 0;
    EXPECT_EQ(Get(key_.get(), u"Value", &type, &rc), c.data);
    EXPECT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
  }
}

TEST_F(RegistryValues, SizeQueriesAndShortBuffers) {
  const auto text = Bytes(u"battery");  // 16 bytes with the terminator
  ASSERT_EQ(Set(key_.get(), u"Name", REG_SZ, text), ERROR_SUCCESS);

  DWORD type = 0;
  DWORD size = 0;
  // A null data pointer with a size pointer is a size query: the call succeeds and fills size and
  // type without copying anything.
  EXPECT_EQ(RegQueryValueEx(key_.get(), u"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

  // One byte short of the 16 needed; the 0xAA fill shows whether the call wrote anything before
  // failing with ERROR_MORE_DATA.
  std::vector<std::uint8_t> buffer(15, 0xAA);
  size = 15;
  EXPECT_EQ(RegQueryValueEx(key_.get(), u"Name", nullptr, nullptr, buffer.data(), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(15, 0xAA)) << "a short buffer is left alone";

  // With 32 bytes of room, size comes back as the 16 bytes copied, not the capacity, and the
  // copied terminator ends the string.
  buffer.assign(32, 0xAA);
  size = 32;
  EXPECT_EQ(RegQueryValueEx(key_.get(), u"Name", nullptr, nullptr, buffer.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer.data())), u"battery");

  // Only the type, or nothing at all, is a valid question too.
  EXPECT_EQ(RegQueryValueEx(key_.get(), u"Name", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  // With every out-parameter null, the call only confirms that the value exists.
  EXPECT_EQ(RegQueryValueEx(key_.get(), u"Name", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
}

TEST_F(RegistryValues, MissingValuesAndBadArguments) {
  DWORD size = 4;
  DWORD data = 0;
  DWORD reserved = 0;
  // A missing value gives ERROR_FILE_NOT_FOUND for both query and delete.
  EXPECT_EQ(RegQueryValueEx(key_.get(), u"Nope", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(key_.get(), u"Nope"), ERROR_FILE_NOT_FOUND);
  // A non-null reserved pointer is rejected even though the value is missing, so argument checks
  // come before the lookup.
  EXPECT_EQ(RegQueryValueEx(key_.get(), u"Nope", &reserved, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);
  // Data without a size pointer is invalid, because the call cannot know the buffer's length.
  EXPECT_EQ(RegQueryValueEx(key_.get(), u"Nope", nullptr, nullptr, reinterpret_cast<BYTE*>(&data), nullptr),
            ERROR_INVALID_PARAMETER);
  // Null data with a nonzero size is rejected as well.
  EXPECT_EQ(RegSetValueEx(key_.get(), u"Nope", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(nullptr, u"Nope", 0, REG_DWORD, reinterpret_cast<BYTE*>(&data), 4), ERROR_INVALID_HANDLE);
}

// The second Set matches the first name and overwrites it, which is why RegQueryInfoKey counts 2
// values. "Größe" is found as "GRÖSSE", so matching folds ß to SS and is not limited to ASCII.
TEST_F(RegistryValues, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  ASSERT_EQ(Set(key_.get(), u"BatteryLevel", REG_DWORD, Bytes(DWORD{1})), ERROR_SUCCESS);
  ASSERT_EQ(Set(key_.get(), u"BATTERYLEVEL", REG_DWORD, Bytes(DWORD{2})), ERROR_SUCCESS);
  ASSERT_EQ(Set(key_.get(), u"Größe", REG_DWORD, Bytes(DWORD{3})), ERROR_SUCCESS);
  EXPECT_EQ(Get(key_.get(), u"batterylevel"), Bytes(DWORD{2}));
  EXPECT_EQ(Get(key_.get(), u"GRÖSSE"), Bytes(DWORD{3}));

  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKey(key_.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u);
  char16_t name[32];
  DWORD cch = 32;
  // Enumeration returns the spelling of the first write, and cch counts 12 characters without the
  // terminator.
  ASSERT_EQ(RegEnumValue(key_.get(), 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"BatteryLevel");
  EXPECT_EQ(cch, 12u);

  // Deletion matches in any case; once the value is gone, the original spelling finds nothing.
  EXPECT_EQ(RegDeleteValue(key_.get(), u"BATTERYlevel"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key_.get(), u"BatteryLevel"), ERROR_FILE_NOT_FOUND);
}

// A null name and an empty name address the same default value, both for writing and for reading.
TEST_F(RegistryValues, EmptyOrNullNameIsTheDefaultValue) {
  ASSERT_EQ(Set(key_.get(), nullptr, REG_SZ, Bytes(u"default")), ERROR_SUCCESS);
  EXPECT_EQ(Get(key_.get(), u""), Bytes(u"default"));
  ASSERT_EQ(Set(key_.get(), u"", REG_SZ, Bytes(u"again")), ERROR_SUCCESS);
  EXPECT_EQ(Get(key_.get(), nullptr), Bytes(u"again"));
  EXPECT_EQ(RegDeleteValue(key_.get(), nullptr), ERROR_SUCCESS);
  LONG rc = 0;
  // Only rc matters here: after the delete, the default value reads as not found.
  Get(key_.get(), u"", nullptr, &rc);
  EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
}

// 255 characters is accepted. At 256, Set, query and delete all fail with ERROR_INVALID_PARAMETER
// rather than ERROR_FILE_NOT_FOUND.
TEST_F(RegistryValues, NameLengthLimit) {
  const std::u16string longest(255, u'v');
  const std::u16string tooLong(256, u'v');
  const auto data = Bytes(DWORD{5});
  EXPECT_EQ(Set(key_.get(), longest.c_str(), REG_DWORD, data), ERROR_SUCCESS);
  EXPECT_EQ(Get(key_.get(), longest.c_str()), data);
  EXPECT_EQ(Set(key_.get(), tooLong.c_str(), REG_DWORD, data), ERROR_INVALID_PARAMETER);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(key_.get(), tooLong.c_str(), nullptr, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegDeleteValue(key_.get(), tooLong.c_str()), ERROR_INVALID_PARAMETER);
}

// Values enumerate in creation order, not alphabetically. Rewriting "ZULU" changes the data of
// "Zulu" but keeps its place and spelling.
TEST_F(RegistryValues, EnumerationFollowsCreationOrderAndReportsSizes) {
  ASSERT_EQ(Set(key_.get(), u"Zulu", REG_DWORD, Bytes(DWORD{1})), ERROR_SUCCESS);
  ASSERT_EQ(Set(key_.get(), u"alpha", REG_SZ, Bytes(u"first")), ERROR_SUCCESS);
  ASSERT_EQ(Set(key_.get(), u"Mike", REG_BINARY, {1, 2, 3}), ERROR_SUCCESS);
  ASSERT_EQ(Set(key_.get(), u"ZULU", REG_DWORD, Bytes(DWORD{9})), ERROR_SUCCESS);  // keeps its place

  struct Expected {
    std::u16string name;
    DWORD type;
    std::vector<std::uint8_t> data;
  };
  const Expected expected[] = {
      {u"Zulu", REG_DWORD, Bytes(DWORD{9})}, {u"alpha", REG_SZ, Bytes(u"first")}, {u"Mike", REG_BINARY, {1, 2, 3}}};
  for (DWORD i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    char16_t name[16];
    DWORD cch = 16;
    DWORD type = 0;
    std::uint8_t data[32];
    DWORD size = sizeof data;
    ASSERT_EQ(RegEnumValue(key_.get(), i, name, &cch, nullptr, &type, data, &size), ERROR_SUCCESS);
    // cch returns the name length without the terminator, and a terminator is still written at
    // name[cch].
    EXPECT_EQ(std::u16string(name, cch), expected[i].name);
    EXPECT_EQ(name[cch], u'\0');
    EXPECT_EQ(type, expected[i].type);
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + size), expected[i].data);
  }
  char16_t name[16];
  DWORD cch = 16;
  // Index 3 is one past the three values, so enumeration ends with ERROR_NO_MORE_ITEMS.
  EXPECT_EQ(RegEnumValue(key_.get(), 3, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  // A short name buffer learns the size that fits, terminator included.
  cch = 5;
  DWORD size = 0;
  // "alpha" has 5 characters but needs 6 with the terminator. The call returns ERROR_MORE_DATA
  // with cch = 6, and still reports the data size: "first" plus its terminator is 6 char16_t,
  // which is 12 bytes.
  EXPECT_EQ(RegEnumValue(key_.get(), 1, name, &cch, nullptr, nullptr, nullptr, &size), ERROR_MORE_DATA);
  EXPECT_EQ(cch, 6u);
  EXPECT_EQ(size, 12u);
  // A short data buffer still gets the name and type.
  cch = 16;
  DWORD type = 0;
  std::uint8_t data[4];
  size = sizeof data;
  // A 4-byte data buffer is too short for the 12 bytes, yet name and type are filled and size
  // reports the full length.
  EXPECT_EQ(RegEnumValue(key_.get(), 1, name, &cch, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(std::u16string(name), u"alpha");
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 12u);
}

}  // namespace
