// voltora-cli reg, run as a program the way people and scripts run it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/HostFile.h"
#include "platform/Registry.h"
#include "registry/tests/ChildProcess.h"
#include "registry/tests/RegistryTestSupport.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::testing::ScopedDeviceRoot;
using registry_test::BuiltProgram;
using registry_test::Bytes;
using registry_test::ProcessResult;

// Each test gets its own device root in root_. Every Run starts the built voltora-cli as a
// separate process with VOLTORA_ROOT set to that root, so the child and this test process work on
// the same registry.
class RegCommand : public ::testing::Test {
 protected:
  // The program name goes first so the child sees it as its own first argument, as a shell would
  // pass it. Input, when given, is what the child reads from standard input; the import - cases
  // use it.
  ProcessResult Run(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), "voltora-cli");
    return registry_test::RunProcess(BuiltProgram("system/cli/voltora-cli"), args,
                                     {{"VOLTORA_ROOT", root_.Path().string()}}, input);
  }
  // The whole registry as export writes it.
  std::string ExportAll() {
    // With no key and no file, export writes the whole registry to standard output. The tests
    // compare this text before and after changes to check that the registry as a whole came back
    // unchanged.
    const ProcessResult result = Run({"reg", "export"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }
  ScopedDeviceRoot root_;
};

// Each case sets V under HKCU\Software\Quillon and then queries it with a lowercase key path and
// value name. So it also checks that HKCU is spelled out as HKEY_CURRENT_USER and that key and
// value names match without regard to case.
TEST_F(RegCommand, SetThenQueryEachKindOfData) {
  struct SetCase {
    std::vector<std::string> set;
    std::string line;  // what query prints for the value
  };
  // The expected lines show how query prints each kind. A dword is eight uppercase hex digits, so
  // 42 becomes 0x0000002A. An sz is quoted, with inner quotes escaped by a backslash and UTF-8
  // passed through. Binary is lowercase hex pairs, so 00 ff 3C becomes 00 ff 3c. An empty sz or
  // binary has nothing after the type.
  const SetCase cases[] = {
      {{"--dword", "42"}, "\"V\" = dword:0x0000002A"},
      {{"--dword", "0xFFFFFFFF"}, "\"V\" = dword:0xFFFFFFFF"},
      {{"--sz",
        "Gr\xc3\xbc\xc3\x9f"
        "e \"quoted\""},
       "\"V\" = sz:\"Gr\xc3\xbc\xc3\x9f"
       "e \\\"quoted\\\"\""},
      {{"--sz", ""}, "\"V\" = sz:\"\""},
      {{"--binary", "00 ff 3C"}, "\"V\" = binary:00 ff 3c"},
      {{"--binary", ""}, "\"V\" = binary:"},
  };
  // The cases run in order on the same value, so each set replaces the kind before it. The last
  // case leaves an empty binary, which the checks after the loop read back.
  for (const SetCase& c : cases) {
    std::vector<std::string> args = {"reg", "set", "HKCU\\Software\\Quillon", "V"};
    args.insert(args.end(), c.set.begin(), c.set.end());
    const ProcessResult set = Run(args);
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.out, "Set the value \"V\" of HKEY_CURRENT_USER\\Software\\Quillon.\n");
    const ProcessResult query = Run({"reg", "query", "hkey_current_user\\software\\quillon", "v"});
    EXPECT_EQ(query.exitCode, 0) << query.err;
    EXPECT_EQ(query.out, c.line + "\n");
  }
  // What the program wrote, this process reads through the API.
  registry_test::Key key;
  // The key is opened through the registry API in this process; the empty REG_BINARY it expects is
  // what the last set case wrote.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Quillon", 0, KEY_READ, key.out()), ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(registry_test::Get(key.get(), u"V", &type), (std::vector<std::uint8_t>{}));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
}

// Here the keys are made through the API and the child reads them. Query prints the key in
// brackets with its full root name, the default value (set with a null name) as @, and the named
// values. The subkey count and the subkey names follow as lines starting with ;.
TEST_F(RegCommand, QueryShowsValuesAndSubkeys) {
  registry_test::Key key;
  ASSERT_EQ(registry_test::Create(HKEY_LOCAL_MACHINE, u"Software\\Quillon", key), ERROR_SUCCESS);
  ASSERT_EQ(registry_test::Set(key.get(), nullptr, REG_SZ, Bytes(u"Suite")), ERROR_SUCCESS);
  ASSERT_EQ(registry_test::Set(key.get(), u"Build", REG_DWORD, Bytes(DWORD{7})), ERROR_SUCCESS);
  registry_test::Key child;
  ASSERT_EQ(registry_test::Create(key.get(), u"Voltina", child), ERROR_SUCCESS);
  const ProcessResult query = Run({"reg", "query", "HKLM\\Software\\Quillon"});
  EXPECT_EQ(query.exitCode, 0) << query.err;
  EXPECT_EQ(query.out,
            "[HKEY_LOCAL_MACHINE\\Software\\Quillon]\n"
            "@ = sz:\"Suite\"\n"
            "\"Build\" = dword:0x00000007\n"
            "; 1 subkey:\n"
            ";   Voltina\n");
}

// Setting a value under HKCU\Software\Q\Deep\Er also creates the keys above it that were missing.
TEST_F(RegCommand, DeleteValuesAndWholeKeys) {
  ASSERT_EQ(Run({"reg", "set", "HKCU\\Software\\Q\\Deep\\Er", "X", "--dword", "1"}).exitCode, 0);
  ASSERT_EQ(Run({"reg", "set", "HKCU\\Software\\Q", "Y", "--dword", "2"}).exitCode, 0);
  // With a value name, delete removes only that value, and the name matches without regard to case
  // ("y" removes "Y"); a query for it then exits 1.
  ProcessResult result = Run({"reg", "delete", "HKCU\\Software\\Q", "y"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Run({"reg", "query", "HKCU\\Software\\Q", "Y"}).exitCode, 1);
  // Without a value name, delete removes the key and its whole subtree, so the deeper key Deep is
  // gone as well.
  result = Run({"reg", "delete", "HKCU\\Software\\Q"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Deleted the key HKEY_CURRENT_USER\\Software\\Q and everything below it.\n");
  result = Run({"reg", "query", "HKCU\\Software\\Q\\Deep"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "reg: the key HKEY_CURRENT_USER\\Software\\Q\\Deep does not exist.\n");
}

// Exit code 2 is for a command line that cannot be used: usage, key syntax, data syntax or length.
// Exit code 1 is for a well-formed request that fails on the registry or on a file. Each case only
// checks that its text appears somewhere in standard error.
TEST_F(RegCommand, MistakesGetASentenceAndAnExitCode) {
  // Value Y is created so that the missing-value cases find an existing key and fail only on the
  // value name.
  ASSERT_EQ(Run({"reg", "set", "HKCU\\Software\\Q", "Y", "--dword", "2"}).exitCode, 0);
  struct MistakeCase {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // a part of the message
  };
  // The limits shown: a --dword must fit in 32 bits, so 4294967296 (2^32) is refused. --binary
  // needs an even count of hex digits, so "abc" is refused. A value name of 256 characters is
  // refused. A doubled backslash makes an empty part of a key path.
  const MistakeCase cases[] = {
      {{}, 2, "usage: voltora-cli"},
      {{"nonsense"}, 2, "there is no subcommand \"nonsense\""},
      {{"reg"}, 2, "usage: voltora reg"},
      {{"reg", "frobnicate"}, 2, "reg: there is no command \"frobnicate\""},
      {{"reg", "query"}, 2, "reg: query needs a KEY"},
      {{"reg", "query", "Software\\Q"}, 2, "does not start with a root key"},
      {{"reg", "query", "HKCU\\Software\\\\Q"}, 2, "empty part"},
      {{"reg", "query", "HKCU\\Software\\Q", "Nope"},
       1,
       "reg: HKEY_CURRENT_USER\\Software\\Q has no value named \"Nope\"."},
      {{"reg", "set", "HKCU\\Software\\Q", "Y"}, 2, "set needs a KEY, a VALUE and the data"},
      {{"reg", "set", "HKCU\\Software\\Q", "Y", "--dword", "forty"}, 2, "--dword needs a whole number"},
      {{"reg", "set", "HKCU\\Software\\Q", "Y", "--dword", "4294967296"}, 2, "--dword needs a whole number"},
      {{"reg", "set", "HKCU\\Software\\Q", "Y", "--binary", "abc"}, 2, "--binary needs pairs of hex digits"},
      {{"reg", "set", "HKCU\\Software\\Q", "Y", "--qword", "1"}, 2, "not \"--qword\""},
      {{"reg", "set", "HKCU\\Software\\Q", std::string(256, 'v'), "--dword", "1"}, 2, "longer than 255"},
      {{"reg", "delete", "HKLM"}, 1, "a root key cannot be deleted"},
      {{"reg", "delete", "HKCU\\Software\\Q", "Nope"}, 1, "has no value named \"Nope\""},
      {{"reg", "import"}, 2, "import needs one FILE"},
      {{"reg", "import", "/nonexistent/file.txt"}, 1, "cannot read /nonexistent/file.txt"},
      {{"reg", "export", "HKCU\\Nope", "-"}, 1, "the key HKEY_CURRENT_USER\\Nope does not exist."},
  };
  for (const MistakeCase& c : cases) {
    std::vector<std::string> args = c.args;
    const ProcessResult result = Run(args);
    std::string line;
    // The 256-character value name would swamp the failure message, so each argument is cut to 40
    // characters when the case is printed.
    for (const auto& a : c.args) line += a.substr(0, 40) + " ";
    EXPECT_EQ(result.exitCode, c.exitCode) << line << "\n" << result.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << line << "\n" << result.err;
  }
}

// The data needs escaping or special handling on export: a newline, quote, backslash and percent
// in text, a REG_MULTI_SZ, a REG_SZ of a single byte (an odd length for UTF-16 text), a 5000-byte
// binary, and a key name holding ] and %.
TEST_F(RegCommand, ExportThenImportGivesBackTheSameRegistry) {
  registry_test::Key key;
  ASSERT_EQ(registry_test::Create(HKEY_CURRENT_USER, u"Software\\Quillon\\Voltina", key), ERROR_SUCCESS);
  ASSERT_EQ(registry_test::Set(key.get(), u"Text", REG_SZ, Bytes(u"line\nbreak \"q\" \\ %")), ERROR_SUCCESS);
  ASSERT_EQ(registry_test::Set(key.get(), u"List", REG_MULTI_SZ, Bytes(std::u16string_view(u"a\0b\0", 4))),
            ERROR_SUCCESS);
  ASSERT_EQ(registry_test::Set(key.get(), u"Raw", REG_SZ, {0x41}), ERROR_SUCCESS);
  ASSERT_EQ(registry_test::Set(key.get(), u"Big", REG_BINARY, std::vector<std::uint8_t>(5000, 0x5a)), ERROR_SUCCESS);
  registry_test::Key other;
  ASSERT_EQ(registry_test::Create(HKEY_LOCAL_MACHINE, u"Drivers\\Odd]Name 100%", other), ERROR_SUCCESS);
  ASSERT_EQ(registry_test::Set(other.get(), nullptr, REG_DWORD, Bytes(DWORD{9})), ERROR_SUCCESS);

  // before covers both the HKCU and the HKLM trees made above.
  const std::string before = ExportAll();
  const auto file = root_.Path() / "Temp" / "export.txt";
  ProcessResult result = Run({"reg", "export", "HKCU\\Software", file.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The three keys exported are Software, Quillon and Voltina.
  EXPECT_EQ(result.out, "Exported 3 keys to " + file.string() + ".\n");

  // Through a file for one tree, through standard input for everything.
  ASSERT_EQ(Run({"reg", "delete", "HKCU\\Software"}).exitCode, 0);
  result = Run({"reg", "import", file.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The four values are those set on Voltina; importing the file brings back all three keys.
  EXPECT_EQ(result.out, "Imported 3 keys and 4 values from " + file.string() + ".\n");
  // Only HKCU\Software was deleted and then imported, so the full export must match before, the
  // HKLM tree included.
  EXPECT_EQ(ExportAll(), before);

  ASSERT_EQ(Run({"reg", "delete", "HKCU\\Software"}).exitCode, 0);
  ASSERT_EQ(Run({"reg", "delete", "HKLM\\Drivers"}).exitCode, 0);
  // "-" reads standard input, here the full export text. Both trees were deleted, so this brings
  // back everything.
  result = Run({"reg", "import", "-"}, before);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ExportAll(), before);
}

TEST_F(RegCommand, AMalformedImportChangesNothing) {
  ASSERT_EQ(Run({"reg", "set", "HKCU\\Software\\Q", "Keep", "--dword", "1"}).exitCode, 0);
  const std::string before = ExportAll();
  const std::string text =
      "Voltora registry export 1\n"
      "[HKCU\\Software\\Q]\n"
      "\"Keep\" = dword:2\n"
      "[HKCU\\Software\\New]\n"
      "\"Broken\" = dword:two\n";
  const ProcessResult result = Run({"reg", "import", "-"}, text);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "reg: cannot import standard input: line 5: expected a number. Nothing was changed.\n");
  EXPECT_EQ(ExportAll(), before);
}

// device.ini's third line is not a key=value setting. It is reported on standard error with its
// line number, and the reg command still exits 0.
TEST_F(RegCommand, ProblemsOfTheDeviceAreReported) {
  // A broken device.ini is a warning; the command still works.
  std::ofstream(root_.Path() / "device.ini") << "[screen]\nwidth=240\nnot a setting\n";
  ProcessResult result = Run({"reg", "set", "HKCU\\Software\\Q", "V", "--dword", "1"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.err.find("voltora-cli: warning:"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("line 3"), std::string::npos) << result.err;

  // A damaged registry is an error, and the file stays as it was.
  const auto file = root_.Path() / "registry.db";
  // The companion files next to registry.db are removed, so only the overwritten main file is left
  // to hold registry content.
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
  const std::string garbage(8192, '\x5a');
  std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage;
  result = Run({"reg", "query", "HKCU\\Software\\Q"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("is not a registry database"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("it is left as it is"), std::string::npos) << result.err;
  // The file's bytes are read back to check that the program neither rewrote nor replaced the
  // damaged file.
  EXPECT_TRUE(platform::ReadHostFile(file).value() == garbage);
}

// --root on the command line wins over VOLTORA_ROOT. The value lands in root_'s registry, which
// this process then reads, and the elsewhere path is never created.
TEST_F(RegCommand, RootOptionNamesTheDevice) {
  const auto elsewhere = root_.Path() / "Temp" / "elsewhere";
  const std::vector<std::string> args = {
      "voltora-cli", "--root", root_.Path().string(), "reg", "set", "HKLM\\Chosen", "V", "--dword", "3"};
  ProcessResult result =
      registry_test::RunProcess(BuiltProgram("system/cli/voltora-cli"), args, {{"VOLTORA_ROOT", elsewhere.string()}});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  registry_test::Key key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Chosen", 0, KEY_READ, key.out()), ERROR_SUCCESS);
  EXPECT_EQ(registry_test::Get(key.get(), u"V"), Bytes(DWORD{3}));
  EXPECT_FALSE(std::filesystem::exists(elsewhere));

  // --root with no path after it is a usage error with exit code 2.
  result = Run({"--root"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "voltora-cli: --root needs the path of a device root.\n");
}

// Help goes to standard output with exit code 0. The top-level help lists reg with its one-line
// description, and reg help lists the syntax of each of its five commands.
TEST_F(RegCommand, HelpListsTheCommands) {
  ProcessResult result = Run({"help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("reg        read and change the device registry"), std::string::npos) << result.out;
  result = Run({"reg", "help"});
  EXPECT_EQ(result.exitCode, 0);
  for (const char* command : {"query KEY", "set KEY VALUE --dword", "delete KEY", "export [KEY]", "import FILE"}) {
    EXPECT_NE(result.out.find(command), std::string::npos) << command;
  }
}

}  // namespace
