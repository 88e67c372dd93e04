// The compiler as the build runs it: exit status, messages and files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "modules/ResourceTable.h"

namespace {

namespace fs = std::filesystem;

// Status stays -1 when the pipe cannot be opened or the compiler does not exit normally; output
// holds its stdout and stderr together.
struct CompilerRun {
  int status = -1;
  std::string output;
};

class CompilerProgram : public ::testing::Test {
 protected:
  // Each test gets its own fresh directory from mkdtemp, so any files found there were written by
  // that test's runs.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "voltora-rc-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Always passes --table, --source and --depfile into the test directory, and merges stderr into
  // the captured output with 2>&1 so messages can be checked as text.
  CompilerRun Compile(const std::string& arguments) {
    const std::string command = std::string(VOLTORA_RC) + " --table " + (dir_ / "out.vrt").string() + " --source " +
                                (dir_ / "out.cpp").string() + " --depfile " + (dir_ / "out.d").string() + " " +
                                arguments + " 2>&1";
    CompilerRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    const int status = ::pclose(pipe);
    // A compiler killed by a signal counts as -1 rather than a status, so it fails every
    // expected-status check.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  // A missing file reads as an empty string.
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

struct BadScript {
  const char* file;
  int line;
  const char* says;
};
// Lets the test output name a failing case by its script file.
void PrintTo(const BadScript& script, std::ostream* out) { *out << script.file; }

class BadScripts : public CompilerProgram, public ::testing::WithParamInterface<BadScript> {};

// A bad script must exit with 1, produce output that starts with "SCRIPT:LINE: error: " and
// contains the expected text, and leave no table or source behind.
TEST_P(BadScripts, FailTheBuildNamingFileAndLine) {
  const std::string script = std::string(VOLTORA_RC_INPUTS) + "/bad/" + GetParam().file;
  const CompilerRun run = Compile(script);
  EXPECT_EQ(run.status, 1) << run.output;
  const std::string where = script + ":" + std::to_string(GetParam().line) + ": error: ";
  // rfind with start 0 can only match at the beginning, so this is a prefix test.
  EXPECT_EQ(run.output.rfind(where, 0), 0u) << run.output;
  EXPECT_NE(run.output.find(GetParam().says), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir_ / "out.vrt"));
  EXPECT_FALSE(fs::exists(dir_ / "out.cpp"));
}

INSTANTIATE_TEST_SUITE_P(
    Compiler, BadScripts,
    ::testing::Values(
        BadScript{"unclosed_string.rc", 3, "not closed on its line"},
        BadScript{"unknown_keyword.rc", 4, "unknown resource kind 'dialogue'"},
        BadScript{"translated_high_id.rc", 4, "id 1500 is above 1000"},
        BadScript{"duplicate_string.rc", 4, "string 7 is defined twice"},
        BadScript{"missing_image.rc", 3, "cannot read the file \"no/such/image.bmp\""},
        BadScript{"bad_menubar_popup.rc", 4, "opens popup 0 of menu 10"},
        BadScript{"unknown_name.rc", 3, "unknown name 'FOO'"}, BadScript{"dialog_without_rect.rc", 2, "needs a rect"},
        BadScript{"not_an_image.rc", 2, "is not a PNG or BMP file"}, BadScript{"bad_utf8.rc", 3, "not valid UTF-8"},
        BadScript{"untranslated_in_language.rc", 2, "bitmap resources are not translated"},
        BadScript{"value_out_of_range.rc", 3, "between -32768 and 32767, not 40000"},
        BadScript{"missing_header.rc", 1, "cannot find the header \"missing.h\""},
        BadScript{"redefined.rc", 2, "A is defined again"}, BadScript{"unclosed_menu.rc", 4, "is not closed"},
        BadScript{"punctuation_key.rc", 2, "use a VK_ code"}),
    [](const auto& info) {
      // Test names come from the file name without its extension and underscores:
      // "unclosed_string.rc" becomes "unclosedstring".
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      std::erase(name, '_');
      return name;
    });

TEST_F(CompilerProgram, AGoodScriptLeavesATableItsSourceAndItsDependencies) {
  const std::string script = std::string(VOLTORA_RC_INPUTS) + "/good/Good.rc";
  const CompilerRun run = Compile(script + " --ordinal 240=InitializeCustomItem");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.output.empty()) << run.output;

  const std::string table = Read("out.vrt");
  // Reads the output back through the platform's own table parser rather than checking raw bytes.
  auto parsed = platform::ResourceTable::Parse(std::span(reinterpret_cast<const BYTE*>(table.data()), table.size()));
  ASSERT_TRUE(parsed) << parsed.error().message;
  // Type 5 (RT_DIALOG in the builtin table) with name 103, and type 2 (RT_BITMAP) with name 2,
  // must both be found.
  EXPECT_NE(parsed->Find(platform::ResourceKey::Id(5), platform::ResourceKey::Id(103)), nullptr);
  EXPECT_NE(parsed->Find(platform::ResourceKey::Id(2), platform::ResourceKey::Id(2)), nullptr);
  EXPECT_EQ(parsed->OrdinalName(240), "InitializeCustomItem");

  const std::string source = Read("out.cpp");
  // The generated source must embed the table by its path, quoted with escaped quotes inside a
  // string.
  EXPECT_NE(source.find(".incbin \\\"" + (dir_ / "out.vrt").string() + "\\\""), std::string::npos) << source;
  EXPECT_NE(source.find(".size voltora_resource_table"), std::string::npos);

  const std::string depends = Read("out.d");
  // Each input the compiler read, including the included header and the image, must appear in the
  // dependency file.
  for (const char* input : {"good/Good.rc", "good/ids.h", "good/arrow.bmp"}) {
    EXPECT_NE(depends.find(input), std::string::npos) << input << " in " << depends;
  }
}

// With no script the compiler still writes a table that holds only the ordinals.
TEST_F(CompilerProgram, OrdinalsAloneMakeATable) {
  const CompilerRun run = Compile("--ordinal 1=GetOSVersion");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string table = Read("out.vrt");
  auto parsed = platform::ResourceTable::Parse(std::span(reinterpret_cast<const BYTE*>(table.data()), table.size()));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->OrdinalName(1), "GetOSVersion");
}

TEST_F(CompilerProgram, BadOrdinalsAreRefused) {
  struct Case {
    const char* arguments;
    int status;
  };
  for (const Case& c : {Case{"--ordinal 0=Zero", 2}, Case{"--ordinal 70000=Big", 2}, Case{"--ordinal 5=not-a-name", 2},
                        Case{"--ordinal 5", 2}, Case{"--ordinal 5=A --ordinal 5=B", 1}}) {
    const CompilerRun run = Compile(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.output;
    EXPECT_FALSE(run.output.empty()) << c.arguments;
  }
}

TEST_F(CompilerProgram, AnUnchangedTableKeepsItsFiles) {
  const std::string script = std::string(VOLTORA_RC_INPUTS) + "/good/Good.rc";
  ASSERT_EQ(Compile(script).status, 0);
  const auto before = fs::last_write_time(dir_ / "out.cpp");
  const auto past = before - std::chrono::hours(1);
  // Backdating the source by an hour means a rewrite on the second run would show up as a newer
  // time.
  fs::last_write_time(dir_ / "out.cpp", past);
  ASSERT_EQ(Compile(script).status, 0);
  EXPECT_EQ(fs::last_write_time(dir_ / "out.cpp"), past) << "rewriting it would rebuild the module";
}

}  // namespace
