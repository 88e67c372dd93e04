/*
 * Checks the device's directory search calls (FindFirstFile, FindNextFile, FindClose) against a
 * device root that each test builds through ScopedDeviceRoot. The Find fixture fills the root's
 * Windows folder with host files chosen to hit matching rules. Search runs a pattern to its end
 * and returns either the names or the error of the first call, so a table of patterns can be
 * checked in one loop. The tests cover four things: matching without case and the order of the
 * names, the fields of WIN32_FIND_DATA, the separation between search handles and file handles,
 * and the snapshot a search takes when it starts. A last test shows how storage cards and host
 * files appear in the root listing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "files/FileTime.h"
#include "files/tests/FilesTestSupport.h"
#include "platform/Files.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::testing::Narrow;
using platform::testing::ScopedDeviceRoot;
using platform::testing::TempFolder;
using platform::testing::WriteHost;

// Every name a search finds, in order; or the last error when it fails.
struct Found {
  // Each entry's cFileName narrowed to UTF-8, in the order the calls returned it; empty when the
  // first call fails.
  std::vector<std::string> names;
  // Stays ERROR_SUCCESS when FindFirstFile returns a handle; otherwise holds the error that call
  // left.
  DWORD error = ERROR_SUCCESS;
};

// On failure it returns at once with no names, which is how the table cases check error codes. On
// success it keeps calling FindNextFile until that call returns false, then requires the stop
// reason and the close to be right.
Found Search(const char16_t* pattern) {
  Found found;
  WIN32_FIND_DATA data{};
  const HANDLE search = FindFirstFile(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) {
    found.error = GetLastError();
    return found;
  }
  // A do-while loop, because FindFirstFile has already filled data with the first entry.
  do {
    found.names.push_back(Narrow(data.cFileName));
  } while (FindNextFile(search, &data));
  // A walk that ends for any reason other than running out of entries shows up here, not as a
  // silently shorter list.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(search));
  return found;
}

using Names = std::vector<std::string>;

// Every test gets a fresh root with the same Windows folder. The folder holds two .bmp names that
// differ in case, a name without an extension, a dot name, a colon name, an empty subfolder and a
// link that points outside the root.
class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    // 5000 bytes, so the size fields of the find data have a known value to check.
    WriteHost(Host("Windows/GG_Battery.bmp"), std::string(5000, 'b'));
    WriteHost(Host("Windows/gg_alert.BMP"), "a");
    WriteHost(Host("Windows/readme"), "r");
    WriteHost(Host("Windows/.profile"), "p");
    // A colon cannot appear in a device name, so this entry is never listed.
    WriteHost(Host("Windows/a:b"), "unreachable");
    std::filesystem::create_directory(Host("Windows/Sub"));
    // The link's target is a host file outside the root; no listing may show it.
    std::filesystem::create_symlink("/etc/hostname", Host("Windows/link.bmp"));
  }
  std::filesystem::path Host(const char* relative) const { return scoped_.Path() / relative; }
  ScopedDeviceRoot scoped_;
};

TEST_F(Find, PatternsMatchWithoutCaseInNameOrder) {
  struct Case {
    const char16_t* pattern;
    Names names;
    DWORD error;
  };
  // SetUp never writes "Start Menu", so it comes from the root that scoped_ provides, while a:b
  // and link.bmp are absent. The order ignores case: ".profile" sorts before the letters,
  // "gg_alert" before "GG_Battery" because a precedes b, and "Start Menu" before "Sub" because t
  // precedes u.
  const Names all = {".profile", "gg_alert.BMP", "GG_Battery.bmp", "readme", "Start Menu", "Sub"};
  // Forward slashes work as separators, "readme.*" also matches a name with no dot, and a name
  // without wildcards finds the entry itself. Wildcards outside the last part are an invalid name.
  // An empty folder, a trailing separator and the bare root give ERROR_FILE_NOT_FOUND. A missing
  // folder, or a file used as a folder, gives ERROR_PATH_NOT_FOUND. Relative and ".." patterns are
  // invalid names, and the empty pattern is a missing path.
  const Case cases[] = {
      {u"\\Windows\\*", all, ERROR_SUCCESS},
      {u"\\Windows\\*.*", all, ERROR_SUCCESS},
      {u"/windows/*.bmp", {"gg_alert.BMP", "GG_Battery.bmp"}, ERROR_SUCCESS},
      {u"\\Windows\\GG_?attery.BMP", {"GG_Battery.bmp"}, ERROR_SUCCESS},
      {u"\\Windows\\readme.*", {"readme"}, ERROR_SUCCESS},
      {u"\\Windows\\SUB", {"Sub"}, ERROR_SUCCESS},
      {u"\\Windows\\S*\\*", {}, ERROR_INVALID_NAME},
      {u"\\Windows\\nothing*", {}, ERROR_FILE_NOT_FOUND},
      {u"\\Windows\\Sub\\*", {}, ERROR_FILE_NOT_FOUND},
      {u"\\Windows\\", {}, ERROR_FILE_NOT_FOUND},
      {u"\\", {}, ERROR_FILE_NOT_FOUND},
      {u"\\Missing\\*", {}, ERROR_PATH_NOT_FOUND},
      {u"\\Windows\\GG_Battery.bmp\\*", {}, ERROR_PATH_NOT_FOUND},
      {u"Windows\\*", {}, ERROR_INVALID_NAME},
      {u"\\Windows\\..\\*", {}, ERROR_INVALID_NAME},
      {u"", {}, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    const Found found = Search(c.pattern);
    // The pattern is streamed into both checks so a failure names its case.
    EXPECT_EQ(found.error, c.error) << Narrow(c.pattern);
    EXPECT_EQ(found.names, c.names) << Narrow(c.pattern);
  }
}

TEST_F(Find, FindDataDescribesEachEntry) {
  WriteHost(Host("Temp/huge.bin"), "");
  // Resizing to (5 << 32) + 7 bytes, which is 21474836487, makes the size span both DWORD halves:
  // nFileSizeHigh must be 5 and nFileSizeLow must be 7.
  std::filesystem::resize_file(Host("Temp/huge.bin"), (5ULL << 32) + 7);
  struct stat info {};
  // The host's own stat gives the modification time and inode that the find data must reproduce.
  ASSERT_EQ(::stat(Host("Windows/GG_Battery.bmp").c_str(), &info), 0);

  WIN32_FIND_DATA data{};
  // An all-lowercase pattern finds the file, yet cFileName gives the name as the host stores it.
  HANDLE search = FindFirstFile(u"\\windows\\gg_battery.bmp", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u"GG_Battery.bmp");
  // A plain file with no dot prefix reports ARCHIVE and nothing else.
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(data.nFileSizeLow, 5000u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  // FileTimeOf turns the host timestamp into a FILETIME; both halves must match exactly.
  const FILETIME written = platform::FileTimeOf(info.st_mtim);
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, written.dwLowDateTime);
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, written.dwHighDateTime);
  // dwOID is the host inode cut to a DWORD.
  EXPECT_EQ(data.dwOID, static_cast<DWORD>(info.st_ino));
  EXPECT_FALSE(FindNextFile(search, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(search));

  // A pattern that names a folder returns the folder itself, with a zero size, not the folder's
  // contents.
  search = FindFirstFile(u"\\Windows\\Sub", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(data.nFileSizeLow, 0u);
  EXPECT_TRUE(FindClose(search));

  // A leading dot adds HIDDEN to the usual ARCHIVE.
  search = FindFirstFile(u"\\Windows\\.profile", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(FindClose(search));

  search = FindFirstFile(u"\\Temp\\huge.bin", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeHigh, 5u);
  EXPECT_EQ(data.nFileSizeLow, 7u);
  EXPECT_TRUE(FindClose(search));
}

// A search handle and a file handle cannot stand in for each other. Giving FindClose a file handle
// fails without closing the file, and a closed search handle refuses a second close and any
// further FindNextFile.
TEST_F(Find, SearchHandlesAreTheirOwnKind) {
  WIN32_FIND_DATA data{};
  const HANDLE search = FindFirstFile(u"\\Windows\\*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  const HANDLE file =
      CreateFile(u"\\Windows\\readme", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);

  // The file was opened with the one-byte "r" content, so the size of 1 in the next checks shows
  // it survived the refused FindClose.
  EXPECT_FALSE(FindClose(file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileSize(file, nullptr), 1u);  // still open
  EXPECT_FALSE(FindNextFile(file, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindClose(search));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindNextFile(search, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(file));
}

// FindFirstFile already returned gg_alert.BMP when the host changes happen. The next call still
// yields the removed GG_Battery.bmp, and added.bmp never appears, because the names were listed
// when the search began.
TEST_F(Find, TheListingIsTakenWhenTheSearchStarts) {
  WIN32_FIND_DATA data{};
  const HANDLE search = FindFirstFile(u"\\Windows\\*.bmp", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  WriteHost(Host("Windows/added.bmp"), "late");
  std::filesystem::remove(Host("Windows/GG_Battery.bmp"));
  ASSERT_TRUE(FindNextFile(search, &data));
  EXPECT_EQ(std::u16string(data.cFileName), u"GG_Battery.bmp");
  EXPECT_FALSE(FindNextFile(search, &data));
  EXPECT_TRUE(FindClose(search));
}

// The card's host folder is mounted as "Storage Card". The registry.db file at the host root stays
// hidden, and the host's own "storage card" folder is masked by the card, so the root lists only
// the five device folders.
TEST(FindInTheRoot, ShowsCardsAndHidesTheHostsFiles) {
  TempFolder card;
  WriteHost(card.Path() / "Photos" / "one.jpg", "jpg");
  // Card configuration is an ini text: a [storage] section whose card1 key holds the host folder.
  const std::string config = "[storage]\ncard1=" + card.Path().string() + "\n";
  ScopedDeviceRoot scoped(config.c_str());
  WriteHost(scoped.Path() / "registry.db", "db");
  std::filesystem::create_directory(scoped.Path() / "storage card");  // the card hides it

  EXPECT_EQ(Search(u"\\*").names, (Names{"My Documents", "Program Files", "Storage Card", "Temp", "Windows"}));
  EXPECT_EQ(Search(u"\\Storage Card\\*").names, Names{"Photos"});
  // Case is ignored in every part of the path, from the card name to the extension.
  EXPECT_EQ(Search(u"\\storage card\\photos\\*.JPG").names, Names{"one.jpg"});

  WIN32_FIND_DATA data{};
  const HANDLE search = FindFirstFile(u"\\Storage Card", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // A card reports TEMPORARY beside DIRECTORY, which is what marks it as a card rather than an
  // ordinary folder.
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY);
  EXPECT_TRUE(FindClose(search));
}

}  // namespace
