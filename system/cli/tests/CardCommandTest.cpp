// voltora-cli card: storage cards written to and removed from device.ini by
// one process, and followed by another that runs on the same root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/HostFile.h"
#include "files/StorageCards.h"
#include "files/tests/FilesTestSupport.h"
#include "platform/FlashCards.h"
#include "platform/WideText.h"
#include "registry/tests/ChildProcess.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::testing::ScopedDeviceRoot;
using platform::testing::TempFolder;
using registry_test::BuiltProgram;
using registry_test::ProcessResult;

// A device.ini with comments, other sections and an empty card1 key, so the tests can check that
// edits keep everything else byte for byte.
constexpr char kSettings[] =
    "; my settings\n[screen]\nwidth = 240\n\n[storage]\n; my cards\ncard1=\n[owner]\nlocale = de_DE\n";

class CardCommand : public ::testing::Test {
 protected:
  // Runs the built voltora-cli as a child process with "card" in front of the arguments and
  // VOLTORA_ROOT set to this test's root, so the child and this process share one device.ini.
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"voltora-cli", "card"});
    return registry_test::RunProcess(BuiltProgram("system/cli/voltora-cli"), args,
                                     {{"VOLTORA_ROOT", root_.Path().string()}});
  }
  std::string Settings() const { return platform::ReadHostFile(root_.Root()->ConfigFile()).value(); }

  ScopedDeviceRoot root_{kSettings};
};

// The cards this process sees now: name and host folder.
std::vector<std::pair<std::string, std::filesystem::path>> CardsHere() {
  // Reads through StorageCards in this process, showing what it sees after the child changed
  // device.ini.
  std::vector<std::pair<std::string, std::filesystem::path>> cards;
  for (const auto& card : platform::StorageCards())
    cards.emplace_back(platform::Utf16ToUtf8(card.name), card.hostFolder);
  return cards;
}

// The names the card enumeration gives this process.
std::vector<std::string> EnumeratedHere() {
  // Uses the flash-card enumeration, a separate path from StorageCards; an invalid handle means
  // there are no cards.
  std::vector<std::string> names;
  WIN32_FIND_DATA data{};
  const HANDLE search = platform::FindFirstFlashCard(&data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(platform::Utf16ToUtf8(platform::WideView(data.cFileName)));
  } while (platform::FindNextFlashCard(search, &data));
  FindClose(search);
  return names;
}

TEST_F(CardCommand, InsertedAndEjectedCardsAreFollowedByARunningProcess) {
  TempFolder a;
  TempFolder b;
  // The empty card1= line counts as no card.
  EXPECT_TRUE(CardsHere().empty());
  const ProcessResult none = Run({});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(none.out, "no storage cards: device.ini's [storage] names none\n");

  // The folder is given with a trailing slash, but the reported folder and the one stored in
  // device.ini have none.
  const ProcessResult first = Run({"insert", a.Path().string() + "/"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, a.Path().string() + " is card1, shown as \\Storage Card\n");
  EXPECT_EQ(CardsHere(), (decltype(CardsHere()){{"Storage Card", a.Path()}}));
  const ProcessResult second = Run({"insert", b.Path().string()});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // The next key is card2, shown as "Storage Card2".
  EXPECT_EQ(second.out, b.Path().string() + " is card2, shown as \\Storage Card2\n");
  EXPECT_EQ(EnumeratedHere(), (std::vector<std::string>{"Storage Card", "Storage Card2"}));
  // card1 is filled in where it stood, and card2 is added right after it inside [storage], ahead
  // of [owner].
  EXPECT_EQ(Settings(), "; my settings\n[screen]\nwidth = 240\n\n[storage]\n; my cards\ncard1=" + a.Path().string() +
                            "\ncard2=" + b.Path().string() + "\n[owner]\nlocale = de_DE\n");

  const ProcessResult listed = Run({});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  // Each listing line is key, name, host folder and state, separated by tabs.
  EXPECT_EQ(listed.out, "card1\tStorage Card\t" + a.Path().string() + "\tpresent\ncard2\tStorage Card2\t" +
                            b.Path().string() + "\tpresent\n");

  // A missing host folder ejects the card without touching device.ini.
  const auto away = a.Path().string() + ".away";
  std::filesystem::rename(a.Path(), away);
  const ProcessResult missing = Run({});
  // The missing card has "-" as its name, and the remaining card then takes the name "Storage
  // Card".
  EXPECT_EQ(missing.out,
            "card1\t-\t" + a.Path().string() + "\tmissing\ncard2\tStorage Card\t" + b.Path().string() + "\tpresent\n");
  EXPECT_EQ(CardsHere(), (decltype(CardsHere()){{"Storage Card", b.Path()}}));
  std::filesystem::rename(away, a.Path());

  // After the folder is back, card2 is "Storage Card2" again, and the lower-case name still ejects
  // it.
  const ProcessResult byName = Run({"eject", "storage card2"});
  ASSERT_EQ(byName.exitCode, 0) << byName.err;
  EXPECT_EQ(byName.out, "card2 (" + b.Path().string() + ") ejected\n");
  EXPECT_EQ(EnumeratedHere(), (std::vector<std::string>{"Storage Card"}));
  // A bare number ejects by key: "1" is card1.
  const ProcessResult byKey = Run({"eject", "1"});
  ASSERT_EQ(byKey.exitCode, 0) << byKey.err;
  EXPECT_TRUE(CardsHere().empty());
  // Ejecting removes the card lines, while the comment inside [storage] stays.
  EXPECT_EQ(Settings(), "; my settings\n[screen]\nwidth = 240\n\n[storage]\n; my cards\n[owner]\nlocale = de_DE\n");
}

TEST_F(CardCommand, WhatCannotBeACardIsRefusedAndNothingIsWritten) {
  TempFolder host;
  // A card is inserted first, so the "is card1 already" case has something to clash with, and
  // before records that state.
  ASSERT_EQ(Run({"insert", host.Path().string()}).exitCode, 0);
  const std::string before = Settings();
  platform::testing::WriteHost(host.Path() / "file.txt", "x");
  std::filesystem::create_directory(host.Path() / "blank ");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string says;
  };
  const Case cases[] = {
      {{"insert", "media/sd"}, 1, "\"media/sd\" is not an absolute host folder"},
      {{"insert", ""}, 1, "is not an absolute host folder"},
      {{"insert", (host.Path() / "none").string()}, 1, "does not exist; make the folder first"},
      {{"insert", (host.Path() / "file.txt").string()}, 1, "is not a folder"},
      {{"insert", host.Path().string() + "/./"}, 1, "is card1 already"},
      {{"insert", (host.Path() / "blank ").string()}, 1, "cannot be written to device.ini as it is"},
      {{"eject", "Storage Card2"}, 1, "there is no card \"Storage Card2\""},
      {{"eject", "card2"}, 1, "there is no card"},
      {{"eject", "0"}, 1, "there is no card"},
      {{"insert"}, 2, "usage"},
      {{"eject", "1", "2"}, 2, "usage"},
      {{"remove", "1"}, 2, "usage"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
  // None of the refused commands changed device.ini.
  EXPECT_EQ(Settings(), before);
  const ProcessResult help = Run({"help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("voltora-cli card insert HOSTFOLDER"), std::string::npos) << help.out;
}

TEST_F(CardCommand, AFullOrBrokenDeviceIniIsLeftAsItIs) {
  TempFolder host;
  std::string full = "[storage]\n";
  // Fills every key from card1 to kMaxStorageCards, which the message below expects to be 16.
  for (int key = 1; key <= platform::kMaxStorageCards; ++key) {
    full += "card" + std::to_string(key) + "=" + (host.Path() / std::to_string(key)).string() + "\n";
  }
  ASSERT_TRUE(platform::ReplaceHostFile(root_.Root()->ConfigFile(), full).ok());
  const ProcessResult noKey = Run({"insert", host.Path().string()});
  EXPECT_EQ(noKey.exitCode, 1);
  EXPECT_NE(noKey.err.find("every key from card1 to card16 holds a card; eject one first"), std::string::npos)
      << noKey.err;
  EXPECT_EQ(Settings(), full);

  const std::string broken = "[storage]\ncard1=" + host.Path().string() + "\nnot a setting\n";
  ASSERT_TRUE(platform::ReplaceHostFile(root_.Root()->ConfigFile(), broken).ok());
  // Both insert and eject must refuse to rewrite the unparsable file, and must name the bad line.
  for (const auto& args : std::vector<std::vector<std::string>>{{"insert", host.Path().string()}, {"eject", "1"}}) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 1) << args[0];
    EXPECT_NE(result.err.find("line 3"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nothing was changed"), std::string::npos) << result.err;
  }
  EXPECT_EQ(Settings(), broken);
}

}  // namespace
