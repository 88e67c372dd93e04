/*
 * Tests how device paths map to host paths and back, against a temporary device root set up by
 * ScopedDeviceRoot. The DevicePath fixture writes two files into the root and resolves paths
 * through HostPathOf, comparing either the error code or the host path relative to the root.
 * Table-driven cases cover case-insensitive matching, syntax refusals, symbolic links, special
 * files and the reverse mapping DevicePathOf. The StorageCards fixture builds a device.ini with
 * four card keys and checks card naming, resolution on cards, and how the cards follow changes to
 * that file while the process runs.
 */
#include "files/DevicePath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/HostFile.h"
#include "files/PathSyntax.h"
#include "files/tests/FilesTestSupport.h"
#include "platform/Files.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::DevicePathOf;
using platform::HostPathOf;
using platform::PathUse;
using platform::testing::Narrow;
using platform::testing::ScopedDeviceRoot;
using platform::testing::TempFolder;
using platform::testing::WriteHost;

// Stands for success in the tables; the Resolve helper returns it together with the host path.
constexpr DWORD kOk = ERROR_SUCCESS;

class DevicePath : public ::testing::Test {
 protected:
  // Runs before each test. The names use mixed case so that the cases can tell a match without
  // case from an exact one.
  void SetUp() override {
    WriteHost(Root() / "Windows" / "GG_Battery.bmp", "bmp");
    WriteHost(Root() / "My Documents" / "Notes.TXT", "notes");
  }
  const std::filesystem::path& Root() const { return scoped_.Path(); }

  // The host path relative to the root, or the error code.
  std::pair<DWORD, std::string> Resolve(std::u16string_view path, PathUse use) const {
    // lexically_relative of the root itself gives ".", which is what the root-path cases expect.
    auto host = HostPathOf(path, use);
    if (!host) {
      // Every refusal must carry a message, whatever its code.
      EXPECT_FALSE(host.error().message.empty());
      return {host.error().code, ""};
    }
    return {kOk, host->lexically_relative(Root()).string()};
  }

  ScopedDeviceRoot scoped_;
};

// host is left null for failing cases and is read only when code is kOk.
struct Case {
  std::u16string path;
  PathUse use;
  DWORD code;
  const char* host;  // relative to the root, when code is kOk
};

TEST_F(DevicePath, MapsToHostEntriesWithoutCase) {
  // The cases show both separators accepted and doubled or trailing separators ignored. An
  // existing host spelling is kept when Create names it in another case ("notes.txt" gives
  // Notes.TXT). A new last name is kept as written under a folder matched without case.
  const Case cases[] = {
      {u"\\Windows\\GG_Battery.bmp", PathUse::Existing, kOk, "Windows/GG_Battery.bmp"},
      {u"/windows/gg_battery.BMP", PathUse::Existing, kOk, "Windows/GG_Battery.bmp"},
      {u"\\WINDOWS\\\\GG_Battery.bmp\\", PathUse::Existing, kOk, "Windows/GG_Battery.bmp"},
      {u"\\", PathUse::Existing, kOk, "."},
      {u"/", PathUse::Create, kOk, "."},
      {u"\\my documents", PathUse::Existing, kOk, "My Documents"},
      {u"\\My Documents\\notes.txt", PathUse::Create, kOk, "My Documents/Notes.TXT"},
      {u"\\Temp\\New File.txt", PathUse::Create, kOk, "Temp/New File.txt"},
      {u"\\TEMP\\Ünïcødé €.txt", PathUse::Create, kOk, "Temp/Ünïcødé €.txt"},
      {u"\\Temp\\New File.txt", PathUse::Existing, ERROR_FILE_NOT_FOUND, nullptr},
      {u"\\Missing\\New File.txt", PathUse::Create, ERROR_PATH_NOT_FOUND, nullptr},
      {u"\\Missing\\New File.txt", PathUse::Existing, ERROR_PATH_NOT_FOUND, nullptr},
      {u"\\Windows\\GG_Battery.bmp\\inside", PathUse::Create, ERROR_PATH_NOT_FOUND, nullptr},
  };
  for (const Case& c : cases) {
    const auto [code, host] = Resolve(c.path, c.use);
    EXPECT_EQ(code, c.code) << Narrow(c.path);
    if (c.code == kOk) {
      EXPECT_EQ(host, c.host) << Narrow(c.path);
    }
  }
}

TEST_F(DevicePath, RefusesPathsThatCouldLeaveTheRoot) {
  // "\Temp\" is 6 characters, so longest is exactly MAX_PATH - 1 characters; one more makes the
  // path too long.
  const std::u16string longest = u"\\Temp\\" + std::u16string(MAX_PATH - 1 - 6, u'x');
  const std::u16string longName = u"\\Temp\\" + std::u16string(86, u'文');  // 258 bytes of UTF-8
  // Built from an array of 9 units, so the NUL stays inside the string instead of ending it.
  const char16_t withNul[] = {u'\\', u'T', u'e', u'm', u'p', u'\\', u'a', 0, u'b'};
  const char16_t loneSurrogate[] = {u'\\', u'a', 0xD800, u'b'};
  // "/tmp" fails as a missing file, not a missing path, because its only component is the last
  // one. "\.run\boot" is refused for its first component even though another follows.
  const Case cases[] = {
      {u"\\..\\etc\\passwd", PathUse::Existing, ERROR_INVALID_NAME, nullptr},
      {u"\\Windows\\..\\..\\etc", PathUse::Create, ERROR_INVALID_NAME, nullptr},
      {u"/Windows/./GG_Battery.bmp", PathUse::Existing, ERROR_INVALID_NAME, nullptr},
      {u"\\...", PathUse::Create, ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\..", PathUse::Existing, ERROR_INVALID_NAME, nullptr},
      {u"..\\etc\\passwd", PathUse::Existing, ERROR_INVALID_NAME, nullptr},
      {u"Windows\\GG_Battery.bmp", PathUse::Existing, ERROR_INVALID_NAME, nullptr},
      {u"C:\\Windows", PathUse::Existing, ERROR_INVALID_NAME, nullptr},
      {u"\\C:\\Windows", PathUse::Existing, ERROR_INVALID_NAME, nullptr},
      {u"\\\\server\\share\\x", PathUse::Existing, ERROR_INVALID_NAME, nullptr},
      {std::u16string(withNul, 9), PathUse::Create, ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\bell\a", PathUse::Create, ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a<b", PathUse::Create, ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a>b", PathUse::Create, ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a\"b", PathUse::Create, ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a|b", PathUse::Create, ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\*.txt", PathUse::Existing, ERROR_INVALID_NAME, nullptr},
      {u"\\Te?p\\a.txt", PathUse::Create, ERROR_INVALID_NAME, nullptr},
      {std::u16string(loneSurrogate, 4), PathUse::Create, ERROR_INVALID_NAME, nullptr},
      {u"", PathUse::Existing, ERROR_PATH_NOT_FOUND, nullptr},
      {u"", PathUse::Create, ERROR_PATH_NOT_FOUND, nullptr},
      {longest + u"y", PathUse::Create, ERROR_FILENAME_EXCED_RANGE, nullptr},
      {longest + u"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", PathUse::Create, ERROR_FILENAME_EXCED_RANGE,
       nullptr},
      {longName, PathUse::Create, ERROR_FILENAME_EXCED_RANGE, nullptr},
      // A host-absolute path is a device path like any other: it names
      // folders inside the root, which do not exist here.
      {u"/etc/passwd", PathUse::Existing, ERROR_PATH_NOT_FOUND, nullptr},
      {u"/etc/passwd", PathUse::Create, ERROR_PATH_NOT_FOUND, nullptr},
      {u"/tmp", PathUse::Existing, ERROR_FILE_NOT_FOUND, nullptr},
      // The host's own files at the top of the root.
      {u"\\device.ini", PathUse::Existing, ERROR_ACCESS_DENIED, nullptr},
      {u"\\DEVICE.INI", PathUse::Create, ERROR_ACCESS_DENIED, nullptr},
      {u"\\Registry.db-wal", PathUse::Create, ERROR_ACCESS_DENIED, nullptr},
      {u"\\.run\\boot", PathUse::Create, ERROR_ACCESS_DENIED, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resolve(c.path, c.use).first, c.code) << platform::QuotePath(c.path);
  }
  // The longest path that fits a MAX_PATH buffer is fine.
  EXPECT_EQ(Resolve(longest, PathUse::Create).first, kOk);
  // Confirms the accepted case sits exactly at the limit rather than below it.
  EXPECT_EQ(longest.size(), static_cast<std::size_t>(MAX_PATH - 1));
}

TEST_F(DevicePath, HostAbsolutePathsStayInsideTheRoot) {
  // With an etc folder in the root, the host-absolute spelling resolves inside the root, not to
  // the host's /etc.
  std::filesystem::create_directory(Root() / "etc");
  const auto [code, host] = Resolve(u"/etc/passwd", PathUse::Create);
  EXPECT_EQ(code, kOk);
  EXPECT_EQ(host, "etc/passwd");
}

TEST_F(DevicePath, NeverFollowsSymbolicLinks) {
  TempFolder outside;
  WriteHost(outside.Path() / "secret.txt", "secret");
  // The links cover a file and a folder outside the root, a folder inside it, a dangling target
  // and a link at the top of the root. Each is refused for both uses, whatever the case of the
  // name.
  std::filesystem::create_symlink(outside.Path() / "secret.txt", Root() / "Temp" / "OutFile");
  std::filesystem::create_directory_symlink(outside.Path(), Root() / "Temp" / "OutDir");
  std::filesystem::create_directory_symlink(Root() / "Windows", Root() / "Temp" / "InDir");
  std::filesystem::create_symlink(outside.Path() / "planted.txt", Root() / "Temp" / "Dangling");
  std::filesystem::create_directory_symlink(outside.Path(), Root() / "LinkedTop");

  const std::u16string paths[] = {
      u"\\Temp\\OutFile",
      u"\\temp\\outfile",
      u"\\Temp\\OutDir",
      u"\\Temp\\OutDir\\secret.txt",
      u"\\TEMP\\OUTDIR\\SECRET.TXT",
      u"\\Temp\\OutDir\\new.txt",
      u"\\Temp\\InDir\\GG_Battery.bmp",
      u"\\Temp\\Dangling",
      u"\\LinkedTop\\secret.txt",
      u"\\linkedtop\\planted.txt",
  };
  for (const auto& path : paths) {
    for (PathUse use : {PathUse::Existing, PathUse::Create}) {
      EXPECT_EQ(Resolve(path, use).first, static_cast<DWORD>(ERROR_ACCESS_DENIED)) << Narrow(path);
    }
  }
  // Resolving with Create must not have created anything through the dangling link.
  EXPECT_FALSE(std::filesystem::exists(outside.Path() / "planted.txt"));
}

TEST_F(DevicePath, OnlyFilesAndFoldersAreReached) {
  // A FIFO is neither a regular file nor a folder, so it is refused even though it exists.
  ASSERT_EQ(::mkfifo((Root() / "Temp" / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(Resolve(u"\\Temp\\pipe", PathUse::Existing).first, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Also refused when the name is given in another case and Create is asked.
  EXPECT_EQ(Resolve(u"\\Temp\\PIPE", PathUse::Create).first, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(DevicePath, ExactNamesWinThenTheFirstInByteOrder) {
  WriteHost(Root() / "Temp" / "Foo", "1");
  WriteHost(Root() / "Temp" / "FOO", "2");
  EXPECT_EQ(Resolve(u"\\Temp\\Foo", PathUse::Existing).second, "Temp/Foo");
  EXPECT_EQ(Resolve(u"\\Temp\\FOO", PathUse::Existing).second, "Temp/FOO");
  // Neither name is exact; both match without case, and "FOO" sorts first in bytes.
  EXPECT_EQ(Resolve(u"\\Temp\\foo", PathUse::Existing).second, "Temp/FOO");
  // Simple case folding, one character at a time, as the handheld compares.
  WriteHost(Root() / "Temp" / "Straße", "3");
  EXPECT_EQ(Resolve(u"\\Temp\\STRAßE", PathUse::Existing).second, "Temp/Straße");
  // One-to-one folding does not turn "ß" into "SS", so the longer spelling matches nothing.
  EXPECT_EQ(Resolve(u"\\Temp\\STRASSE", PathUse::Existing).first, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(DevicePath, HostNamesTheDeviceCannotWriteAreUnreachable) {
  WriteHost(Root() / "Temp" / "a:b", "colon");
  WriteHost(Root() / "Temp" /
                "bad\xff"
                "name",
            "latin1");
  // The colon is refused by the path syntax before the host is asked.
  EXPECT_EQ(Resolve(u"\\Temp\\a:b", PathUse::Existing).first, static_cast<DWORD>(ERROR_INVALID_NAME));
  // The host name holds a byte that is not UTF-8, so it never matches, not even through the
  // replacement character.
  EXPECT_EQ(Resolve(u"\\Temp\\bad\uFFFDname", PathUse::Existing).first, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DevicePathOf(Root() / "Temp" / "a:b").has_value());
  EXPECT_FALSE(DevicePathOf(Root() / "Temp" /
                            "bad\xff"
                            "name")
                   .has_value());
}

TEST_F(DevicePath, DevicePathOfIsTheReverse) {
  struct Reverse {
    std::filesystem::path host;
    std::optional<std::u16string> device;
  };
  // The cases cover the root with and without a trailing separator, and paths that do not exist
  // yet. They also cover a lexical ".." that stays inside, paths outside the root or in a sibling
  // whose name merely starts with the root's, a relative path, host-only files, and a name too
  // long for the device.
  const Reverse cases[] = {
      {Root(), u"\\"},
      {Root() / "", u"\\"},
      {Root() / "Windows" / "GG_Battery.bmp", u"\\Windows\\GG_Battery.bmp"},
      {Root() / "Temp" / "not yet" / "there.txt", u"\\Temp\\not yet\\there.txt"},
      {Root() / "Temp" / ".." / "Windows", u"\\Windows"},
      {Root() / ".." / "elsewhere", std::nullopt},
      {Root().parent_path(), std::nullopt},
      {std::filesystem::path(Root().string() + "-sibling") / "x", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"Windows/GG_Battery.bmp", std::nullopt},
      {Root() / "device.ini", std::nullopt},
      {Root() / ".run" / "socket", std::nullopt},
      {Root() / "Temp" / std::string(300, 'x'), std::nullopt},
  };
  for (const Reverse& c : cases) {
    EXPECT_EQ(DevicePathOf(c.host), c.device) << c.host;
  }
  // Round trip: the reverse of a resolved path gives the host's spelling, which here equals the
  // written one.
  for (const char16_t* device : {u"\\Windows\\GG_Battery.bmp", u"\\My Documents\\Notes.TXT"}) {
    auto host = HostPathOf(device, PathUse::Existing);
    ASSERT_TRUE(host.ok());
    EXPECT_EQ(DevicePathOf(*host), device);
  }
}

TEST(DevicePathRoot, ARootReachedThroughALinkMapsBothWays) {
  ScopedDeviceRoot scoped;
  TempFolder links;
  std::filesystem::create_directory_symlink(scoped.Path(), links.Path() / "root");
  // From here the root is given as the link; both the real folder and the link spelling must map
  // to the same device path.
  platform::DeviceRoot::Use(links.Path() / "root");
  EXPECT_EQ(DevicePathOf(scoped.Path() / "Windows" / "x.exe"), u"\\Windows\\x.exe");
  EXPECT_EQ(DevicePathOf(links.Path() / "root" / "Windows" / "x.exe"), u"\\Windows\\x.exe");
  auto host = HostPathOf(u"\\windows", PathUse::Existing);
  ASSERT_TRUE(host.ok()) << host.error().message;
  // The resolved host path keeps the link spelling of the root rather than its target.
  EXPECT_EQ(*host, links.Path() / "root" / "Windows");

  // The link is the host's choice, so the whole device works through it.
  WIN32_FIND_DATA found{};
  const HANDLE search = FindFirstFile(u"\\*", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(FindClose(search));
  EXPECT_EQ(GetFileAttributes(u"\\"), FILE_ATTRIBUTE_DIRECTORY);
  ULARGE_INTEGER total{};
  EXPECT_TRUE(GetDiskFreeSpaceEx(u"\\", nullptr, &total, nullptr));
}

class StorageCards : public ::testing::Test {
 protected:
  // Members are built in declaration order, so first_ and second_ exist before config_ uses their
  // paths, and config_ exists before scoped_ takes its text. card2 names a missing folder, card3
  // has a trailing separator and card4 is relative.
  StorageCards()
      : config_("[storage]\ncard1=" + first_.Path().string() + "\ncard2=" + (first_.Path() / "missing").string() +
                "\ncard3=" + second_.Path().string() + "/\ncard4=relative/folder\n"),
        scoped_(config_.c_str()) {}

  TempFolder first_;
  TempFolder second_;
  std::string config_;
  ScopedDeviceRoot scoped_;
};

TEST_F(StorageCards, PresentCardsAreNamedInOrder) {
  const auto cards = platform::StorageCards();
  // card2's folder is missing and card4 is relative, so only two of the four keys give cards.
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].name, u"Storage Card");
  EXPECT_EQ(cards[0].hostFolder, first_.Path());
  // card3 takes the second name because card2 is absent, and its trailing separator is gone from
  // hostFolder.
  EXPECT_EQ(cards[1].name, u"Storage Card2");
  EXPECT_EQ(cards[1].hostFolder, second_.Path());
}

TEST_F(StorageCards, PathsOnACardResolveInItsFolderByTheSameRules) {
  WriteHost(first_.Path() / "Docs" / "Report.txt", "report");
  std::filesystem::create_directory_symlink("/etc", first_.Path() / "etc");
  std::filesystem::create_directory(scoped_.Path() / "Storage Card");  // hidden by the card
  struct CardCase {
    std::u16string path;
    PathUse use;
    DWORD code;
    std::filesystem::path host;
  };
  // "\Storage Card3" matches no card, so it is looked up as a root folder, which is missing. The
  // link named etc on the card is refused like any other link.
  const CardCase cases[] = {
      {u"\\Storage Card", PathUse::Existing, kOk, first_.Path()},
      {u"\\storage card\\docs\\REPORT.TXT", PathUse::Existing, kOk, first_.Path() / "Docs" / "Report.txt"},
      {u"\\Storage Card2\\new.txt", PathUse::Create, kOk, second_.Path() / "new.txt"},
      {u"\\Storage Card\\etc\\passwd", PathUse::Existing, ERROR_ACCESS_DENIED, {}},
      {u"\\Storage Card\\..\\x", PathUse::Create, ERROR_INVALID_NAME, {}},
      {u"\\Storage Card\\Docs\\missing.txt", PathUse::Existing, ERROR_FILE_NOT_FOUND, {}},
      {u"\\Storage Card3\\x", PathUse::Create, ERROR_PATH_NOT_FOUND, {}},
  };
  for (const CardCase& c : cases) {
    auto host = HostPathOf(c.path, c.use);
    EXPECT_EQ(host ? kOk : host.error().code, c.code) << Narrow(c.path);
    if (host && c.code == kOk) {
      EXPECT_EQ(*host, c.host) << Narrow(c.path);
    }
  }
  EXPECT_EQ(DevicePathOf(first_.Path() / "Docs" / "Report.txt"), u"\\Storage Card\\Docs\\Report.txt");
  // The card folder itself maps to the card's name with no further component.
  EXPECT_EQ(DevicePathOf(second_.Path()), u"\\Storage Card2");
}

// The cards follow device.ini and their folders while the process runs,
// whether the file is replaced by a rename or rewritten in place.
TEST_F(StorageCards, FollowDeviceIniWhileTheProcessRuns) {
  using Cards = std::vector<std::pair<std::string, std::filesystem::path>>;
  const auto cardsNow = [] {
    Cards cards;
    for (const auto& card : platform::StorageCards()) cards.emplace_back(Narrow(card.name), card.hostFolder);
    return cards;
  };
  const auto ini = scoped_.Path() / "device.ini";
  const auto replace = [&](const std::string& text) { ASSERT_TRUE(platform::ReplaceHostFile(ini, text).ok()); };
  const auto rewrite = [&](const std::string& text) { WriteHost(ini, text); };
  const std::string first = first_.Path().string();
  const std::string second = second_.Path().string();
  struct Step {
    const char* what;
    std::function<void()> change;
    Cards cards;
  };
  // Each step builds on the one before. In "rewritten in place", card2 comes first because keys
  // are read in number order, not file order. The broken file keeps the previous two cards, an
  // empty card1 value adds no card, and card16 is the highest key read, with its trailing
  // separator dropped.
  const Step steps[] = {
      {"as started", [] {}, {{"Storage Card", first_.Path()}, {"Storage Card2", second_.Path()}}},
      {"replaced by a rename",
       [&] { replace("[storage]\ncard1=" + second + "\n"); },
       {{"Storage Card", second_.Path()}}},
      {"rewritten in place",
       [&] { rewrite("[screen]\nwidth=240\n[storage]\ncard5=" + first + "\ncard2=" + second); },
       {{"Storage Card", second_.Path()}, {"Storage Card2", first_.Path()}}},
      {"a folder removed",
       [&] { std::filesystem::rename(second_.Path(), second_.Path().string() + ".out"); },
       {{"Storage Card", first_.Path()}}},
      {"the folder back",
       [&] { std::filesystem::rename(second_.Path().string() + ".out", second_.Path()); },
       {{"Storage Card", second_.Path()}, {"Storage Card2", first_.Path()}}},
      {"a broken file keeps the cards",
       [&] { rewrite("[storage]\ncard1=" + first + "\nthis is no setting\n"); },
       {{"Storage Card", second_.Path()}, {"Storage Card2", first_.Path()}}},
      {"a card ejected",
       [&] { replace("[storage]\ncard1=\ncard2=" + second + "\n"); },
       {{"Storage Card", second_.Path()}}},
      {"no device.ini", [&] { std::filesystem::remove(ini); }, {}},
      {"a card inserted", [&] { replace("[storage]\ncard16=" + first + "/\n"); }, {{"Storage Card", first_.Path()}}},
  };
  for (const Step& step : steps) {
    // The change runs before the look, so each check sees the file and folders as that step left
    // them.
    step.change();
    EXPECT_EQ(cardsNow(), step.cards) << step.what;
  }
  // Paths follow the same cards.
  WriteHost(first_.Path() / "on-card.txt", "x");
  // A path on the card resolves while the card is configured.
  EXPECT_EQ(GetFileAttributes(u"\\Storage Card\\on-card.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  replace("[storage]\n");
  // With no cards left, "\Storage Card" is taken as a root folder, which is missing, so the path
  // fails as a missing path.
  EXPECT_EQ(GetFileAttributes(u"\\Storage Card\\on-card.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// A card folder placed inside the device root: the reverse mapping gives the card's name rather
// than the root-relative "\SD\a.txt".
TEST(StorageCardsInsideTheRoot, TheCardIsTheNearerVolume) {
  TempFolder holder;
  ScopedDeviceRoot scoped;
  std::filesystem::create_directory(scoped.Path() / "SD");
  const std::string config = "[storage]\ncard1=" + (scoped.Path() / "SD").string() + "\n";
  WriteHost(scoped.Path() / "device.ini", config);
  platform::DeviceRoot::Use(scoped.Path());
  EXPECT_EQ(DevicePathOf(scoped.Path() / "SD" / "a.txt"), u"\\Storage Card\\a.txt");
}

}  // namespace
