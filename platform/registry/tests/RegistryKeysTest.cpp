/*
 * Tests the registry key calls: creating, opening, enumerating, querying, deleting and closing
 * keys. Each test sets up a fresh device root with ScopedDeviceRoot, so no test sees another's
 * keys. Key, Create, Set, Get and Bytes come from the test support. SubKeyNames lists a key's
 * children by enumerating indexes until a call fails.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "registry/RegistryStore.h"
#include "registry/tests/RegistryTestSupport.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::testing::ScopedDeviceRoot;
using registry_test::Bytes;
using registry_test::Create;
using registry_test::Get;
using registry_test::Key;
using registry_test::Set;

// The 256-unit buffer holds the longest allowed name, 255 units, plus its terminator. The loop
// stops at the first failure, which must be ERROR_NO_MORE_ITEMS.
std::vector<std::u16string> SubKeyNames(HKEY key) {
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    DWORD cch = 256;
    const LONG rc = RegEnumKeyEx(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
      EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
      break;
    }
    // On success cch is the name's length without the terminator.
    names.emplace_back(name, cch);
  }
  return names;
}

TEST(RegistryKeys, CreateMakesMissingParentsAndReportsWhatItDid) {
  ScopedDeviceRoot root;
  Key deep;
  DWORD disposition = 0;
  // Four levels are created by one call, and the disposition still says a new key was made.
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Software\\Quillon\\Voltina\\Gauges", deep, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_NE(deep.get(), nullptr);

  Key again;
  // The same path in other letter case opens the existing key, because names compare without case.
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"software\\QUILLON\\voltina\\gauges", again, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

  Key middle;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Quillon", 0, KEY_READ, middle.out()), ERROR_SUCCESS);
  // Only one child exists, and enumeration shows it with the case it was created with.
  EXPECT_EQ(SubKeyNames(middle.get()), std::vector<std::u16string>{u"Voltina"});

  // The roots are separate trees.
  Key elsewhere;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Quillon", 0, KEY_READ, elsewhere.out()), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(elsewhere.get(), nullptr);
}

TEST(RegistryKeys, PathRules) {
  ScopedDeviceRoot root;
  // The length limit applies to one path component: 255 units pass, 256 fail.
  const std::u16string longest(255, u'k');
  const std::u16string tooLong(256, u'k');
  struct PathCase {
    std::u16string path;
    LONG expected;
  };
  const PathCase cases[] = {
      {u"Software\\Ok", ERROR_SUCCESS},
      {u"Software\\Trailing\\", ERROR_SUCCESS},
      {u"\\Software", ERROR_INVALID_PARAMETER},
      {u"Software\\\\Twice", ERROR_INVALID_PARAMETER},
      {u"\\", ERROR_INVALID_PARAMETER},
      {u"Software\\" + longest, ERROR_SUCCESS},
      {u"Software\\" + tooLong, ERROR_INVALID_PARAMETER},
      {u"Software\\Spaces are fine\\and ünïcode", ERROR_SUCCESS},
  };
  for (const PathCase& c : cases) {
    // The trace copies each UTF-16 unit into a char and keeps at most 40, so non-ASCII names show
    // garbled; it is only a label.
    SCOPED_TRACE(std::string(c.path.begin(), c.path.begin() + std::min<std::size_t>(c.path.size(), 40)));
    Key created;
    // Creating and opening must give the same answer for each path.
    EXPECT_EQ(Create(HKEY_CURRENT_USER, c.path.c_str(), created), c.expected);
    Key opened;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, c.path.c_str(), 0, 0, opened.out()), c.expected);
  }
  Key null;
  // A null subkey path and a null result pointer are both refused.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, nullptr, 0, nullptr, 0, 0, nullptr, null.out(), nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"X", 0, nullptr, 0, 0, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST(RegistryKeys, EnumerationKeepsCreationOrderCaseAndClass) {
  ScopedDeviceRoot root;
  Key parent;
  ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Order", parent), ERROR_SUCCESS);
  // Children are created out of alphabetical order, so the order checked below can only come from
  // creation.
  for (const char16_t* name : {u"Zeta", u"alpha", u"Mu"}) {
    Key child;
    ASSERT_EQ(Create(parent.get(), name, child), ERROR_SUCCESS);
  }
  Key classed;
  char16_t cls[] = u"Gauge";
  ASSERT_EQ(RegCreateKeyEx(parent.get(), u"WithClass", 0, cls, 0, 0, nullptr, classed.out(), nullptr), ERROR_SUCCESS);
  Key reopened;
  // ZETA reopens Zeta and adds no entry, and the first spelling stays.
  ASSERT_EQ(Create(parent.get(), u"ZETA", reopened), ERROR_SUCCESS);
  EXPECT_EQ(SubKeyNames(parent.get()), (std::vector<std::u16string>{u"Zeta", u"alpha", u"Mu", u"WithClass"}));

  char16_t name[16];
  // A buffer of 4 cannot hold "Zeta" and its terminator, so the call fails and reports the 5 units
  // it needs.
  DWORD cch = 4;
  EXPECT_EQ(RegEnumKeyEx(parent.get(), 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(cch, 5u) << "the size that fits, terminator included";
  cch = 5;
  EXPECT_EQ(RegEnumKeyEx(parent.get(), 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(cch, 4u);

  char16_t classOut[16];
  DWORD cchClass = 16;
  FILETIME written{};
  cch = 16;
  // Index 3 is WithClass, the fourth child created.
  ASSERT_EQ(RegEnumKeyEx(parent.get(), 3, name, &cch, nullptr, classOut, &cchClass, &written), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(classOut), u"Gauge");
  EXPECT_EQ(cchClass, 5u);
  // Written after 2020-01-01 (FILETIME 132223104000000000).
  EXPECT_GT((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime, 132223104000000000ULL);
}

TEST(RegistryKeys, QueryInfoCountsAndLargestSizes) {
  ScopedDeviceRoot root;
  Key key;
  ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Info", key), ERROR_SUCCESS);
  for (const char16_t* name : {u"a", u"abcdef", u"abc"}) {
    Key child;
    ASSERT_EQ(Create(key.get(), name, child), ERROR_SUCCESS);
  }
  ASSERT_EQ(Set(key.get(), u"Short", REG_DWORD, Bytes(DWORD{1})), ERROR_SUCCESS);
  ASSERT_EQ(Set(key.get(), u"LongerName", REG_SZ, Bytes(u"0123456789")), ERROR_SUCCESS);
  // maxClass and security start at 9 so the test proves the call writes 0 into them.
  DWORD subKeys = 0, maxSubKey = 0, maxClass = 9, values = 0, maxValueName = 0, maxValue = 0, security = 9;
  ASSERT_EQ(RegQueryInfoKey(key.get(), nullptr, nullptr, nullptr, &subKeys, &maxSubKey, &maxClass, &values,
                            &maxValueName, &maxValue, &security, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  // 6 is the length of "abcdef", the longest child name.
  EXPECT_EQ(maxSubKey, 6u);
  EXPECT_EQ(maxClass, 0u);
  EXPECT_EQ(values, 2u);
  // 10 is the length of "LongerName".
  EXPECT_EQ(maxValueName, 10u);
  // 22 bytes are 11 two-byte units: the ten digits and, by this count, a terminator.
  EXPECT_EQ(maxValue, 22u);
  EXPECT_EQ(security, 0u);

  Key empty;
  // "a" was created above with nothing in it, so every count and size must be zero.
  ASSERT_EQ(Create(key.get(), u"a", empty), ERROR_SUCCESS);
  ASSERT_EQ(RegQueryInfoKey(empty.get(), nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values,
                            &maxValueName, &maxValue, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys + maxSubKey + values + maxValueName + maxValue, 0u);
}

TEST(RegistryKeys, DeleteRemovesTheWholeTreeAndOnlyIt) {
  ScopedDeviceRoot root;
  Key base;
  ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Tree", base), ERROR_SUCCESS);
  Key leaf;
  ASSERT_EQ(Create(base.get(), u"Doomed\\Branch\\Leaf", leaf), ERROR_SUCCESS);
  ASSERT_EQ(Set(leaf.get(), u"V", REG_DWORD, Bytes(DWORD{1})), ERROR_SUCCESS);
  Key sibling;
  ASSERT_EQ(Create(base.get(), u"Kept", sibling), ERROR_SUCCESS);
  ASSERT_EQ(Set(sibling.get(), u"V", REG_DWORD, Bytes(DWORD{2})), ERROR_SUCCESS);

  // A name in other case deletes Doomed together with Branch and Leaf below it.
  EXPECT_EQ(RegDeleteKey(base.get(), u"DOOMED"), ERROR_SUCCESS);
  EXPECT_EQ(SubKeyNames(base.get()), std::vector<std::u16string>{u"Kept"});
  EXPECT_EQ(Get(sibling.get(), u"V"), Bytes(DWORD{2}));
  Key gone;
  EXPECT_EQ(RegOpenKeyEx(base.get(), u"Doomed\\Branch", 0, 0, gone.out()), ERROR_FILE_NOT_FOUND);

  // A key created again under the old name starts empty.
  Key fresh;
  ASSERT_EQ(Create(base.get(), u"Doomed\\Branch\\Leaf", fresh), ERROR_SUCCESS);
  LONG rc = 0;
  Get(fresh.get(), u"V", nullptr, &rc);
  EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(RegDeleteKey(base.get(), u"Missing"), ERROR_FILE_NOT_FOUND);
  // An empty path at a predefined root would delete the root itself, which is refused.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(base.get(), nullptr), ERROR_INVALID_PARAMETER);
  // Below a root, an empty path names the handle's own key.
  EXPECT_EQ(RegDeleteKey(fresh.get(), u""), ERROR_SUCCESS) << "an empty path deletes the key itself";
}

TEST(RegistryKeys, HandlesOfDeletedKeysAnswerKeyDeleted) {
  // Each call is tried first thing after the deletion, on the deleted key and
  // on a key below it, so no earlier call can have taught the process.
  struct StaleCase {
    const char* call;
    std::function<LONG(HKEY)> run;
  };
  const auto data = Bytes(DWORD{1});
  const StaleCase cases[] = {
      {"RegSetValueEx", [&](HKEY k) { return RegSetValueEx(k, u"V", 0, REG_DWORD, data.data(), 4); }},
      {"RegQueryValueEx",
       [](HKEY k) {
         DWORD size = 0;
         return RegQueryValueEx(k, u"V", nullptr, nullptr, nullptr, &size);
       }},
      {"RegDeleteValue", [](HKEY k) { return RegDeleteValue(k, u"V"); }},
      {"RegEnumKeyEx",
       [](HKEY k) {
         char16_t name[8];
         DWORD cch = 8;
         return RegEnumKeyEx(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr);
       }},
      {"RegEnumValue",
       [](HKEY k) {
         char16_t name[8];
         DWORD cch = 8;
         return RegEnumValue(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr);
       }},
      {"RegQueryInfoKey",
       [](HKEY k) {
         DWORD count = 0;
         return RegQueryInfoKey(k, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
       }},
      {"RegCreateKeyEx",
       [](HKEY k) {
         Key sub;
         return Create(k, u"Sub", sub);
       }},
      {"RegOpenKeyEx of a subkey",
       [](HKEY k) {
         Key sub;
         return RegOpenKeyEx(k, u"Sub", 0, 0, sub.out());
       }},
      {"RegOpenKeyEx of itself",
       [](HKEY k) {
         Key sub;
         return RegOpenKeyEx(k, u"", 0, 0, sub.out());
       }},
      {"RegDeleteKey", [](HKEY k) { return RegDeleteKey(k, u"Sub"); }},
  };
  for (const StaleCase& c : cases) {
    SCOPED_TRACE(c.call);
    // Each case gets its own root inside the loop, so every call meets a fresh deletion.
    ScopedDeviceRoot root;
    Key child;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Parent\\Child", child), ERROR_SUCCESS);
    Key grandchild;
    ASSERT_EQ(Create(child.get(), u"Grandchild", grandchild), ERROR_SUCCESS);
    // Read through the keys first, so this process has them in mind.
    EXPECT_EQ(RegOpenKeyEx(child.get(), u"Grandchild", 0, 0, Key().out()), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u"Software\\Parent\\Child"), ERROR_SUCCESS);
    // The id of a deleted key must not come back as some other key.
    Key newcomer;
    // Creating a key after the deletion checks that the handles do not start to point at it.
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Parent\\Newcomer", newcomer), ERROR_SUCCESS);

    EXPECT_EQ(c.run(child.get()), ERROR_KEY_DELETED);
    EXPECT_EQ(c.run(grandchild.get()), ERROR_KEY_DELETED);
    // Closing a handle to a deleted key still succeeds. The handle is then cleared so it is not
    // used again.
    EXPECT_EQ(RegCloseKey(grandchild.get()), ERROR_SUCCESS);
    *grandchild.out() = nullptr;
  }
}

TEST(RegistryKeys, HandleTable) {
  ScopedDeviceRoot root;
  Key a;
  Key b;
  ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Handles", a), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Handles", 0, 0, b.out()), ERROR_SUCCESS);
  EXPECT_NE(a.get(), b.get()) << "every open gets its own handle";
  for (HKEY h : {a.get(), b.get()}) {
    EXPECT_NE(h, nullptr);
    EXPECT_NE(h, HKEY_CLASSES_ROOT);
    EXPECT_NE(h, HKEY_CURRENT_USER);
    EXPECT_NE(h, HKEY_LOCAL_MACHINE);
  }
  const HKEY closed = b.get();
  EXPECT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  *b.out() = nullptr;
  // A second close of the same handle finds no entry.
  EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(closed, u"V", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  // A value that was never handed out as a handle must be refused too.
  EXPECT_EQ(RegQueryValueEx(reinterpret_cast<HKEY>(std::uintptr_t{0x12345678}), u"V", nullptr, nullptr, nullptr, &size),
            ERROR_INVALID_HANDLE);
  // Closing a predefined root succeeds and leaves it usable, as the next lines show.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);

  // The root's own values work through the predefined handle.
  ASSERT_EQ(Set(HKEY_LOCAL_MACHINE, u"RootValue", REG_DWORD, Bytes(DWORD{7})), ERROR_SUCCESS);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, u"RootValue"), Bytes(DWORD{7}));
}

TEST(RegistryKeys, ValuesPersistAndRootsDoNotMix) {
  HKEY fromFirstRoot = nullptr;
  {
    ScopedDeviceRoot first;
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Persist", key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.get(), u"V", REG_DWORD, Bytes(DWORD{42})), ERROR_SUCCESS);
    // The key handle stays valid across Close; the next Get must reach the store again.
    platform::RegistryStore::Instance().Close();
    EXPECT_EQ(Get(key.get(), u"V"), Bytes(DWORD{42})) << "read back after the connection was closed";
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Persist", 0, 0, &fromFirstRoot), ERROR_SUCCESS);
  }
  ScopedDeviceRoot second;
  Key missing;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Persist", 0, 0, missing.out()), ERROR_FILE_NOT_FOUND);
  DWORD size = 0;
  // After the root changes, a handle from the old root answers as deleted and never reaches a key
  // of the new root.
  EXPECT_EQ(RegQueryValueEx(fromFirstRoot, u"V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED)
      << "a handle from a root no longer in use";
  EXPECT_EQ(RegCloseKey(fromFirstRoot), ERROR_SUCCESS);
}

}  // namespace
