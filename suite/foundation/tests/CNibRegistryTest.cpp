/*
 * Tests CNibRegistry's reads and writes of DWORD, string and binary values under
 * HKEY_CURRENT_USER, checking some of the results with the platform registry calls directly. Each
 * test gets a fresh device root. The reads refuse values of the wrong size, type or length and
 * leave the caller's output unchanged when they do. String writes refuse texts longer than 255
 * characters and pad short texts with terminators.
 */
#include "foundation/CNibRegistry.h"

#include <gtest/gtest.h>
#include <platform/Registry.h>

#include <cstring>
#include <string>

#include "testsupport/ScopedDeviceRoot.h"

namespace {

constexpr const char16_t* kKey = u"SOFTWARE\\Quillon\\Test";

class CNibRegistryTest : public ::testing::Test {
 protected:
  // Declared before registry, so the device root exists before the registry object is built and is
  // destroyed after it.
  platform::testing::ScopedDeviceRoot root;
  CNibRegistry registry;
};

TEST_F(CNibRegistryTest, ValuesRoundTripUnderTheCurrentUser) {
  ASSERT_TRUE(registry.WriteDword(kKey, u"BS", 3));
  // The length, 7, counts characters without the terminator.
  ASSERT_TRUE(registry.WriteString(kKey, u"Name", u"Voltora", 7));
  DWORD value = 0;
  EXPECT_TRUE(registry.ReadDword(kKey, u"bs", &value));  // names ignore case
  EXPECT_EQ(value, 3u);
  WCHAR text[32] = {};
  EXPECT_TRUE(registry.ReadString(kKey, u"Name", text, 32));
  EXPECT_EQ(std::u16string(text), u"Voltora");

  // Written under HKEY_CURRENT_USER, as a string of (length + 1) * 2 bytes.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0;
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(key, u"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // The seven-character name takes (7 + 1) * 2 = 16 bytes.
  EXPECT_EQ(size, 16u);
  RegCloseKey(key);
}

TEST_F(CNibRegistryTest, MissingKeysAndValuesFail) {
  DWORD value = 77;
  EXPECT_FALSE(registry.ReadDword(u"SOFTWARE\\Nowhere", u"X", &value));
  // A missing value fails just as a missing key does, and value keeps its 77.
  EXPECT_FALSE(registry.ReadDword(kKey, u"X", &value));
  EXPECT_EQ(value, 77u);
  BYTE bytes[4] = {};
  EXPECT_FALSE(registry.ReadBinary(kKey, u"X", bytes, sizeof bytes));
}

// Values are set directly with the platform calls to get shapes that CNibRegistry does not write:
// 2- and 8-byte binaries, a DWORD, and a REG_SZ with no terminator.
TEST_F(CNibRegistryTest, ValuesOfTheWrongShapeAreRefusedAndLeaveTheOutputAlone) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  const BYTE two[2] = {1, 2};
  const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  RegSetValueEx(key, u"Short", 0, REG_BINARY, two, sizeof two);
  RegSetValueEx(key, u"Long", 0, REG_BINARY, eight, sizeof eight);
  const DWORD number = 5;
  RegSetValueEx(key, u"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  const char16_t unterminated[] = {u'a', u'b', u'c'};
  RegSetValueEx(key, u"Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated), sizeof unterminated);
  RegCloseKey(key);

  DWORD value = 77;
  // Neither the 2-byte nor the 8-byte binary is accepted as a DWORD.
  EXPECT_FALSE(registry.ReadDword(kKey, u"Short", &value));
  EXPECT_FALSE(registry.ReadDword(kKey, u"Long", &value));
  EXPECT_EQ(value, 77u);

  WCHAR text[8] = u"keep";
  EXPECT_FALSE(registry.ReadString(kKey, u"Number", text, 8));  // not a string
  EXPECT_EQ(std::u16string(text), u"keep");
  WCHAR small[3] = u"ok";
  EXPECT_FALSE(registry.ReadString(kKey, u"Raw", small, 3));  // no room for a terminator
  EXPECT_EQ(std::u16string(small), u"ok");
  EXPECT_TRUE(registry.ReadString(kKey, u"Raw", text, 8));  // terminated on reading
  EXPECT_EQ(std::u16string(text), u"abc");

  BYTE bytes[8] = {};
  EXPECT_TRUE(registry.ReadBinary(kKey, u"Number", bytes, sizeof bytes));  // raw bytes of any type
  EXPECT_EQ(bytes[0], 5);
  EXPECT_FALSE(registry.ReadBinary(kKey, u"Long", bytes, 4));  // buffer too small
}

// A write fails when either the length passed or the text's own length goes past 255 characters,
// and a failed write leaves no value behind.
TEST_F(CNibRegistryTest, OverlongStringsAreRefusedAndWriteNothing) {
  const std::u16string text(300, u'x');
  EXPECT_FALSE(registry.WriteString(kKey, u"Long", text.c_str(), 300));
  EXPECT_FALSE(registry.WriteString(kKey, u"Long", text.c_str(), 10));  // the text itself is too long
  WCHAR out[400] = {};
  EXPECT_FALSE(registry.ReadString(kKey, u"Long", out, 400));
  const std::u16string longest(255, u'y');
  EXPECT_TRUE(registry.WriteString(kKey, u"Long", longest.c_str(), 255));
  EXPECT_TRUE(registry.ReadString(kKey, u"Long", out, 400));
  EXPECT_EQ(std::u16string(out), longest);
}

// Length 5 for "ab" writes 'a' and 'b' followed by zeros up to (5 + 1) * 2 = 12 bytes, never
// reading past the text; the 0xEE fill would show any byte left unwritten.
TEST_F(CNibRegistryTest, ALengthPastTheTextWritesTerminatorsNotMemory) {
  ASSERT_TRUE(registry.WriteString(kKey, u"Pad", u"ab", 5));
  BYTE bytes[12];
  std::fill(std::begin(bytes), std::end(bytes), 0xEE);
  ASSERT_TRUE(registry.ReadBinary(kKey, u"Pad", bytes, sizeof bytes));
  const BYTE expected[12] = {'a', 0, 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof expected));
}

}  // namespace
