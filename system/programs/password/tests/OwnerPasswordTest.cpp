// The owner's password in the registry: only a salted hash is kept, the
// right password checks and others do not, and a stored value of the wrong
// form counts as no password.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OwnerPassword.h"
#include "platform/Errors.h"
#include "platform/Registry.h"
#include "platform/WideText.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace platform::password {
namespace {

// Reads the raw stored value. The 256-byte buffer is far more than the 56-byte value needs. The
// result is empty when the key is missing or the read fails; otherwise it is cut to the size the
// call wrote.
std::vector<std::uint8_t> StoredBytes() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kPasswordKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::vector<std::uint8_t> bytes(256);
  DWORD size = static_cast<DWORD>(bytes.size());
  DWORD type = 0;
  const LONG read = RegQueryValueEx(key, kHashValue, nullptr, &type, bytes.data(), &size);
  RegCloseKey(key);
  bytes.resize(read == ERROR_SUCCESS ? size : 0);
  return bytes;
}

// Writes any type and bytes over the value, creating the key if needed, so tests can plant
// malformed data. A failed ASSERT returns only from this helper.
void Store(DWORD type, const std::vector<std::uint8_t>& bytes) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(
      RegCreateKeyEx(HKEY_LOCAL_MACHINE, kPasswordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
      ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, kHashValue, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
  RegCloseKey(key);
}

bool Contains(const std::vector<std::uint8_t>& haystack, const std::string& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST(OwnerPasswordTest, TheRightPasswordChecksAndNothingElseDoes) {
  testing::ScopedDeviceRoot root;
  EXPECT_FALSE(IsPasswordSet());
  // With nothing set, even the empty string does not check.
  EXPECT_FALSE(CheckPassword(u""));
  ASSERT_TRUE(SetPassword(u"2468"));
  EXPECT_TRUE(IsPasswordSet());
  struct Case {
    const char16_t* typed;
    bool right;
  };
  for (const Case& test :
       {Case{u"2468", true}, Case{u"2469", false}, Case{u"246", false}, Case{u"24680", false}, Case{u"", false}}) {
    EXPECT_EQ(CheckPassword(test.typed), test.right) << Utf16ToUtf8(test.typed);
  }
  ASSERT_TRUE(ClearPassword());
  EXPECT_FALSE(IsPasswordSet());
  EXPECT_FALSE(CheckPassword(u"2468"));
  // Clearing when nothing is set still succeeds.
  EXPECT_TRUE(ClearPassword());
}

TEST(OwnerPasswordTest, OnlyASaltedHashIsStored) {
  testing::ScopedDeviceRoot root;
  ASSERT_TRUE(SetPassword(u"secret-2468"));
  const auto first = StoredBytes();
  // The 56 bytes are four before the round count, four of rounds at offsets 4 to 7, a 16-byte salt
  // and a 32-byte hash.
  ASSERT_EQ(first.size(), 56u);
  EXPECT_FALSE(Contains(first, "secret-2468"));
  const std::u16string wide = u"secret-2468";
  // The password's UTF-16 bytes must not appear either, not only its UTF-8 form.
  EXPECT_FALSE(Contains(first, std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)));
  // The same password again gets another salt, so another value.
  ASSERT_TRUE(SetPassword(u"secret-2468"));
  // A new salt changes the whole value, yet the password still checks.
  EXPECT_NE(StoredBytes(), first);
  EXPECT_TRUE(CheckPassword(u"secret-2468"));
}

TEST(OwnerPasswordTest, AnEmptyPasswordIsRefused) {
  testing::ScopedDeviceRoot root;
  const auto set = SetPassword(u"");
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().code, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(IsPasswordSet());
}

TEST(OwnerPasswordTest, AStoredValueOfTheWrongFormCountsAsNoPassword) {
  testing::ScopedDeviceRoot root;
  ASSERT_TRUE(SetPassword(u"1357"));
  const auto good = StoredBytes();
  auto withRounds = [&](std::uint32_t rounds) {
    auto bytes = good;
    // The round count is written little-endian at offsets 4 to 7; 0xFFFFFFFF becomes four 0xFF
    // bytes.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(rounds >> (8 * i));
    return bytes;
  };
  auto withVersion = [&](std::uint8_t version) {
    auto bytes = good;
    bytes[0] = version;
    return bytes;
  };
  struct Case {
    const char* name;
    DWORD type;
    std::vector<std::uint8_t> bytes;
  };
  // Each case breaks one thing: the length by one byte, the value type, the round count at either
  // end, the version byte, or everything at once.
  const std::vector<Case> cases = {
      {"one byte short", REG_BINARY, std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"one byte long", REG_BINARY,
       [&] {
         auto b = good;
         b.push_back(0);
         return b;
       }()},
      {"a string", REG_SZ, good},
      {"no rounds", REG_BINARY, withRounds(0)},
      {"too many rounds", REG_BINARY, withRounds(0xFFFFFFFFu)},
      {"another version", REG_BINARY, withVersion(2)},
      {"empty", REG_BINARY, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case overwrites the same value, so no case carries over into the next.
    Store(test.type, test.bytes);
    EXPECT_FALSE(IsPasswordSet());
    EXPECT_FALSE(CheckPassword(u"1357"));
  }
  // Putting the good bytes back and seeing them check shows the refusals came from the planted
  // forms.
  Store(REG_BINARY, good);
  EXPECT_TRUE(CheckPassword(u"1357"));
}

}  // namespace
}  // namespace platform::password
