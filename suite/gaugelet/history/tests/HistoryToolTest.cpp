// voltora-history on real log files in a temporary device root, run as a
// child process as `./voltora history` runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <platform/Registry.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "base/HostFile.h"
#include "contracts/HistoryLog.h"
#include "contracts/SuiteRegistry.h"
#include "platform/WideText.h"
#include "registry/tests/ChildProcess.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::testing::ScopedDeviceRoot;
using registry_test::BuiltProgram;
using registry_test::ProcessResult;

// 2025-03-15T10:00:00Z, the last-write time of every log here.
constexpr time_t kNewest = 1742032800;

// Sets only the listed slots, casting each value to a byte; every other slot keeps HistoryRing's
// default.
HistoryRing Ring(int wrapped, int index, const std::vector<std::pair<int, int>>& samples) {
  HistoryRing ring;
  ring.wrapped = wrapped;
  ring.index = index;
  for (const auto& [slot, value] : samples)
    ring.samples[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(value);
  return ring;
}

// The ring's file bytes as a string, in the form WriteLog takes.
std::string BytesOf(const HistoryRing& ring) {
  const auto bytes = ring.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

// A final newline adds no empty line, so the count is the header plus one line per row.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What InstallDir holds in Gaugelet's settings: nothing, a string, or a
// value of another type.
using InstallDirValue = std::variant<std::monostate, std::u16string, DWORD>;

class HistoryTool : public ::testing::Test {
 protected:
  // Each run gets VOLTORA_ROOT set to this test's root, so it sees the files written here unless a
  // case overrides it with --root.
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "voltora-history");
    return registry_test::RunProcess(BuiltProgram("suite/gaugelet/history/voltora-history"), args,
                                     {{"VOLTORA_ROOT", root_.Path().string()}});
  }

  // Writes a log file at a host path inside the root, stamped kNewest.
  void WriteLog(const std::filesystem::path& relative, const std::string& bytes) {
    const auto host = root_.Path() / relative;
    std::filesystem::create_directories(host.parent_path());
    ASSERT_TRUE(platform::ReplaceHostFile(host, bytes, 0644).ok());
    // Access and modification times are both set to kNewest. The tool stamps the newest row with
    // the last-write time, so every expected output ends at 10:00:00Z.
    const struct timespec times[2] = {{kNewest, 0}, {kNewest, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
  }

  // Creates Gaugelet's settings key if needed, then stores, replaces or deletes its InstallDir
  // value according to the variant.
  void SetInstallDir(const InstallDirValue& value) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kGaugeletSettingsKey, 0, nullptr, 0, 0, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    if (const auto* text = std::get_if<std::u16string>(&value)) {
      // The size counts the terminating NUL along with the characters.
      RegSetValueEx(key, kSuiteInstallDirValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                    static_cast<DWORD>((text->size() + 1) * sizeof(char16_t)));
    } else if (const auto* number = std::get_if<DWORD>(&value)) {
      RegSetValueEx(key, kSuiteInstallDirValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(number), sizeof(DWORD));
    } else {
      RegDeleteValue(key, kSuiteInstallDirValue);
    }
    RegCloseKey(key);
  }

  // Temporary device root: WriteLog places files in it, and the tool looks for them there.
  ScopedDeviceRoot root_;
};

TEST_F(HistoryTool, PrintsTheSamplesOldestFirstInEachFormat) {
  struct Case {
    const char* what;
    HistoryRing ring;
    std::vector<std::string> args;
    std::string out;
  };
  // In a ring that has not wrapped, the index is the newest slot, so there are index + 1 rows. For
  // example, index 3 gives four rows from 09:59:15 to 10:00:00.
  const Case cases[] = {
      {"battery as a table: slot 0 never written",
       Ring(0, 3, {{1, 80}, {2, 79}, {3, 78}}),
       {"battery"},
       "time                  battery (percent)\n"
       "2025-03-15T09:59:15Z\n"
       "2025-03-15T09:59:30Z  80\n"
       "2025-03-15T09:59:45Z  79\n"
       "2025-03-15T10:00:00Z  78\n"},
      {"memory as CSV",
       Ring(0, 2, {{1, 41}, {2, 100}}),
       {"memory", "--csv"},
       "time,memory_percent\n2025-03-15T09:59:30Z,\n2025-03-15T09:59:45Z,41\n2025-03-15T10:00:00Z,100\n"},
      {"download in bytes per second as JSON, slot 0 empty whatever it holds",
       Ring(0, 2, {{0, 7}, {1, 100}, {2, 1}}),
       {"--json", "download"},
       "[\n  {\"time\":\"2025-03-15T09:59:30Z\",\"value\":null},\n"
       "  {\"time\":\"2025-03-15T09:59:45Z\",\"value\":400000},\n"
       "  {\"time\":\"2025-03-15T10:00:00Z\",\"value\":4000}\n]\n"},
      {"upload as CSV",
       Ring(0, 1, {{1, 25}}),
       {"upload", "--csv"},
       "time,upload_bytes/s\n2025-03-15T09:59:45Z,\n2025-03-15T10:00:00Z,100000\n"},
      {"a new ring has one empty slot",
       Ring(0, 0, {}),
       {"total", "--csv"},
       "time,total_bytes/s\n2025-03-15T10:00:00Z,\n"},
  };
  for (const Case& c : cases) {
    // A case's log is the one whose name appears among its args, so flags may come before the
    // name.
    const HistoryLogFile& log = *std::find_if(std::begin(kHistoryLogs), std::end(kHistoryLogs), [&](const auto& l) {
      return std::find(c.args.begin(), c.args.end(), l.name) != c.args.end();
    });
    // The default install folder, which the tool uses when the settings name none.
    WriteLog(std::filesystem::path("Program Files/Quillon/Voltina") / platform::Utf16ToUtf8(log.file), BytesOf(c.ring));
    const ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 0) << c.what << ": " << result.err;
    EXPECT_EQ(result.out, c.out) << c.what;
  }
}

TEST_F(HistoryTool, AWrappedRingStartsAfterItsNewestSlot) {
  std::vector<std::pair<int, int>> samples;
  // Each slot holds slot % 101, which keeps every value within 0-100 while neighbouring slots
  // still differ.
  for (int slot = 0; slot < kHistorySlots; ++slot) samples.emplace_back(slot, slot % 101);
  // Wrapped with index 1: slot 1 is the newest and slot 2 the oldest.
  WriteLog("Program Files/Quillon/Voltina/LogMem.dat", BytesOf(Ring(1, 1, samples)));
  const ProcessResult result = Run({"memory", "--csv"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto lines = Lines(result.out);
  // One header line plus one line per slot.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kHistorySlots + 1));
  // 5759 slots of 15 s before 10:00:00 is 1 day minus 15 s earlier.
  EXPECT_EQ(lines[1], "2025-03-14T10:00:15Z,2");  // slot 2, the oldest
  EXPECT_EQ(lines[2], "2025-03-14T10:00:30Z,3");
  // Line k shows row k - 1, and row n of this ring is slot (n + 2) modulo kHistorySlots, so this
  // line is the last slot.
  EXPECT_EQ(lines[kHistorySlots - 2], "2025-03-15T09:59:30Z," + std::to_string(5759 % 101));  // slot 5759
  EXPECT_EQ(lines[kHistorySlots - 1], "2025-03-15T09:59:45Z,0");  // slot 0 holds a sample once wrapped
  EXPECT_EQ(lines[kHistorySlots], "2025-03-15T10:00:00Z,1");
}

TEST_F(HistoryTool, TheLogsAreInTheInstallFolderOfGaugeletsSettings) {
  struct Case {
    const char* what;
    InstallDirValue installDir;
    std::filesystem::path folder;  // in the root
  };
  const Case cases[] = {
      {"no value: the default folder", std::monostate{}, "Program Files/Quillon/Voltina"},
      {"a folder of its own", std::u16string(u"\\My Documents\\Logs"), "My Documents/Logs"},
      {"a folder with a trailing separator", std::u16string(u"\\Temp\\"), "Temp"},
      {"an empty folder: the root", std::u16string(), ""},
      {"a value of another type: the default folder", DWORD{7}, "Program Files/Quillon/Voltina"},
  };
  // Each case writes a new value, so a log left by an earlier case in another folder cannot make a
  // later case pass.
  int value = 10;
  for (const Case& c : cases) {
    SetInstallDir(c.installDir);
    // The folder is relative to the root; an empty path puts the log in the root itself.
    WriteLog(c.folder / "LogBatt.dat", BytesOf(Ring(0, 1, {{1, ++value}})));
    const ProcessResult result = Run({"battery", "--csv"});
    EXPECT_EQ(result.exitCode, 0) << c.what << ": " << result.err;
    EXPECT_EQ(Lines(result.out).back(), "2025-03-15T10:00:00Z," + std::to_string(value)) << c.what;
  }
}

TEST_F(HistoryTool, WhatIsNotALogIsRefusedAndNothingIsPrinted) {
  const std::filesystem::path folder = "Program Files/Quillon/Voltina";
  // One byte short of a ring.
  WriteLog(folder / "LogBatt.dat", BytesOf(Ring(0, 1, {{1, 50}})).substr(1));
  // One byte longer than a ring.
  WriteLog(folder / "LogMem.dat", BytesOf(Ring(0, 1, {{1, 50}})) + "x");
  // An index equal to the slot count is one past the last slot.
  WriteLog(folder / "LogNetDl.dat", BytesOf(Ring(0, kHistorySlots, {})));
  // A wrapped flag of 2 is neither 0 nor 1.
  WriteLog(folder / "LogNetTT.dat", BytesOf(Ring(2, 1, {})));
  // A folder in place of the upload log.
  std::filesystem::create_directories(root_.Path() / folder / "LogNetUl.dat");
  // A sibling of the root that does not exist, for the --root case; the check at the end shows the
  // tool did not create it.
  const auto elsewhere = root_.Path().parent_path() / (root_.Path().filename().string() + "-none");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string says;
  };
  // Each says is looked for as a substring of stderr, not compared whole.
  const Case cases[] = {
      {{"battery"}, 1, "LogBatt.dat is not a history log: it has 5767 bytes, a ring 5768"},
      {{"memory"}, 1, "LogMem.dat is not a history log: it is longer than the 5768 bytes of a ring"},
      {{"download"}, 1, "LogNetDl.dat is not a history log: its wrapped flag is not 0 or 1, or its index is not"},
      {{"total", "--json"}, 1, "LogNetTT.dat is not a history log: its wrapped flag"},
      {{"upload"}, 1, "\\Program Files\\Quillon\\Voltina\\LogNetUl.dat is a folder, not a log"},
      {{"voltage"}, 1, "there is no log \"voltage\"; the logs are battery, memory, download, upload and total"},
      {{"battery", "--root", elsewhere.string()}, 1, "there is no device root at " + elsewhere.string()},
      {{}, 2, "usage"},
      {{"battery", "--csv", "--json"}, 2, "usage"},
      {{"battery", "memory"}, 2, "usage"},
      {{"battery", "--xml"}, 2, "usage"},
      {{"battery", "--root"}, 2, "usage"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = Run(c.args);
    const std::string what = c.args.empty() ? "no arguments" : c.args[0];
    EXPECT_EQ(result.exitCode, c.exitCode) << what << ": " << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << what << ": " << result.err;
    // Every refusal leaves stdout empty, as well as setting its exit code.
    EXPECT_EQ(result.out, "") << what;
  }
  EXPECT_FALSE(std::filesystem::exists(elsewhere));

  // Once the battery file is removed, ReadLog takes its not-found path instead of the size check.
  std::filesystem::remove(root_.Path() / folder / "LogBatt.dat");
  const ProcessResult none = Run({"battery"});
  EXPECT_EQ(none.exitCode, 1);
  // The sentence shows the device path with backslashes, not the host path.
  EXPECT_NE(none.err.find("there is no log yet: the device has no \\Program Files\\Quillon\\Voltina\\LogBatt.dat"),
            std::string::npos)
      << none.err;
}

TEST_F(HistoryTool, RootGivenOnTheCommandLineWinsOverTheEnvironment) {
  WriteLog("Program Files/Quillon/Voltina/LogBatt.dat", BytesOf(Ring(0, 1, {{1, 64}})));
  // The environment names a folder that does not exist. Success, and that folder still not
  // existing afterwards, show that --root= was the root used.
  const ProcessResult result =
      registry_test::RunProcess(BuiltProgram("suite/gaugelet/history/voltora-history"),
                                {"voltora-history", "battery", "--csv", "--root=" + root_.Path().string()},
                                {{"VOLTORA_ROOT", (root_.Path() / "not-a-root").string()}});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "time,battery_percent\n2025-03-15T09:59:45Z,\n2025-03-15T10:00:00Z,64\n");
  EXPECT_FALSE(std::filesystem::exists(root_.Path() / "not-a-root"));
}

}  // namespace
