// The script language, compiled from memory.
#include "ScriptParser.h"

#include <gtest/gtest.h>

namespace {

using rc::MemoryLoader;
using rc::Resource;
using rc::ScriptParser;

// Holds one compile's outcome: the resources on success, or the formatted problem text with no
// resources; an empty problem means success.
struct Compiled {
  std::vector<Resource> resources;
  std::string problem;
};

// Compiles the script as "test.rc" in directory "/virtual", so an include of "ids.h" is looked up
// in the loader as "/virtual/ids.h"; the default loader has no files.
Compiled Compile(const std::string& script, MemoryLoader loader = {}) {
  ScriptParser parser(loader, {});
  auto result = parser.ParseText(script, "test.rc", "/virtual");
  if (!result) return {{}, result.problem->Format()};
  return {std::move(*result.value), {}};
}

// Keeps the names of dialogs with numeric types in resource order and skips resources whose type
// is named.
std::vector<std::uint16_t> DialogIds(const Compiled& compiled) {
  std::vector<std::uint16_t> ids;
  for (const Resource& r : compiled.resources) {
    if (!r.type.named && r.type.id == rc::types::kDialog) ids.push_back(r.name.id);
  }
  return ids;
}

struct LanguageCase {
  const char* language;
  int id;
  int expected;
};
// Lets gtest label each parameter by its language and id.
void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.language << " " << c.id; }

class Languages : public ::testing::TestWithParam<LanguageCase> {};

// The expected id is id + 1000 × the language's number: german 101 becomes 7101, so german counts
// as 7, and english keeps 101. A bare number such as "5" is used as the language number directly,
// giving 5101.
TEST_P(Languages, MoveIdsToIdPlus1000TimesTheLanguage) {
  const auto compiled = Compile(std::string("language ") + GetParam().language + " {\n dialog " +
                                std::to_string(GetParam().id) + " {\n  rect 0 0 1 1\n }\n}\n");
  ASSERT_TRUE(compiled.problem.empty()) << compiled.problem;
  EXPECT_EQ(DialogIds(compiled), std::vector<std::uint16_t>{static_cast<std::uint16_t>(GetParam().expected)});
}

INSTANTIATE_TEST_SUITE_P(Compiler, Languages,
                         ::testing::Values(LanguageCase{"english", 101, 101}, LanguageCase{"german", 101, 7101},
                                           LanguageCase{"french", 1000, 13000}, LanguageCase{"spanish", 101, 10101},
                                           LanguageCase{"chinese", 1, 4001}, LanguageCase{"catalan", 5, 3005},
                                           LanguageCase{"italian", 999, 16999}, LanguageCase{"5", 101, 5101}));

// Strings go into blocks of 16, and each block is named id / 16 + 1. Ids 16 and 31 land in block 2
// and id 3 in block 1, which is listed first. Each slot holds a 16-bit length, the UTF-16
// characters and a 16-bit zero. The 14 unused slots between 16 and 31 are 0,0 for the length and
// 0,0 for the terminator.
TEST(ScriptParser, StringBlocksHold16StringsEachTerminated) {
  const auto compiled = Compile("strings {\n 16 \"a\"\n 31 \"bc\"\n 3 \"x\"\n}\n");
  ASSERT_TRUE(compiled.problem.empty()) << compiled.problem;
  ASSERT_EQ(compiled.resources.size(), 2u);
  const Resource& second = compiled.resources[1];
  EXPECT_EQ(second.name.id, 2);  // ids 16..31
  std::vector<std::uint8_t> expected{1, 0, 'a', 0, 0, 0};
  for (int i = 0; i < 14; ++i) expected.insert(expected.end(), {0, 0, 0, 0});
  expected.insert(expected.end(), {2, 0, 'b', 0, 'c', 0, 0, 0});
  EXPECT_EQ(second.data, expected);
}

TEST(ScriptParser, HeadersShareNumericDefinesOnly) {
  MemoryLoader loader;
  loader.Add("/virtual/ids.h",
             "#pragma once\n#define IDD_A (100 + 3) // the about box\n#define TEXT \"words\"\n"
             "#define F(x) ((x) + 1)\n/*\n#define HIDDEN 4\n*/\nint Function(const char* s = \"#define NO 1\");\n"
             "#define LONG_ONE \\\n  0x20\n");
  const auto compiled =
      Compile("#include \"ids.h\"\ndialog IDD_A { rect 0 0 1 1 }\ndialog LONG_ONE { rect 0 0 1 1 }\n", loader);
  ASSERT_TRUE(compiled.problem.empty()) << compiled.problem;
  EXPECT_EQ(DialogIds(compiled), (std::vector<std::uint16_t>{103, 32}));
  for (const char* name : {"HIDDEN", "NO", "TEXT", "F"}) {
    const auto failed = Compile(std::string("#include \"ids.h\"\ndialog ") + name + " { rect 0 0 1 1 }\n", loader);
    EXPECT_NE(failed.problem.find("test.rc:2:"), std::string::npos) << name << ": " << failed.problem;
  }
}

// Type and name are compared without case. The error quotes the second spelling and points to the
// first definition.
TEST(ScriptParser, NamedResourcesCollideWithoutCase) {
  const auto compiled = Compile("data \"PNG\" \"Arrow\" { 1 }\ndata \"png\" \"ARROW\" { 2 }\n");
  EXPECT_NE(compiled.problem.find(
                "test.rc:2: error: resource \"ARROW\" of type \"png\" is defined twice; the first is at test.rc:1"),
            std::string::npos)
      << compiled.problem;
}

// A number left over after a control's fields on the same line is an error on that line.
TEST(ScriptParser, AControlMustEndOnItsLine) {
  const auto compiled = Compile("dialog 1 {\n rect 0 0 1 1\n control 2 button \"x\" 1 1 1 1 3\n}\n");
  EXPECT_NE(compiled.problem.find("test.rc:3: error: unexpected the number 3 after the control"), std::string::npos)
      << compiled.problem;
}

TEST(ScriptParser, ProblemsInHeadersNameTheHeader) {
  MemoryLoader loader;
  loader.Add("/virtual/ids.h", "#define A 1\n\n#define A 2\n");
  const auto compiled = Compile("#include \"ids.h\"\n", loader);
  EXPECT_NE(compiled.problem.find("ids.h:3: error: A is defined again"), std::string::npos) << compiled.problem;
}

// The file's contents are checked rather than its extension, so GIF bytes under a .png name are
// rejected.
TEST(ScriptParser, PngResourcesMustBePngFiles) {
  MemoryLoader loader;
  loader.Add("/virtual/fake.png", "GIF89a and more bytes to look like an image file");
  const auto compiled = Compile("data \"PNG\" 7 \"fake.png\"\n", loader);
  EXPECT_NE(compiled.problem.find("test.rc:1: error: \"fake.png\" is stored as a PNG resource but is not a PNG file"),
            std::string::npos)
      << compiled.problem;
}

}  // namespace

namespace {

// A hundred parentheses or a hundred unary minuses go past the expression depth limit, as do 17
// nested popups against a limit of 16. Ten parentheses still compile.
TEST(ScriptParser, NestingIsBounded) {
  struct Case {
    std::string script;
    const char* says;
  };
  std::string menu = "menu 1 {\n";
  for (int i = 0; i < 17; ++i) menu += "popup \"p\" {\n";
  menu += "item \"x\" 1\n";
  for (int i = 0; i < 17; ++i) menu += "}\n";
  menu += "}\n";
  const Case cases[] = {
      {"string " + std::string(100, '(') + "1" + std::string(100, ')') + " \"x\"\n", "the expression nests too deep"},
      {"string " + std::string(100, '-') + "1 \"x\"\n", "the expression nests too deep"},
      {menu, "popups nest deeper than 16 levels"},
  };
  for (const Case& c : cases) {
    // The script is compiled a second time only to print the message when the check fails.
    EXPECT_NE(Compile(c.script).problem.find(c.says), std::string::npos) << Compile(c.script).problem;
  }
  EXPECT_EQ(Compile("string " + std::string(10, '(') + "1" + std::string(10, ')') + " \"x\"\n").problem, "");
}

}  // namespace
