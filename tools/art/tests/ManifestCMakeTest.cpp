// The build reads each manifest twice: CMake, when it configures, to name
// every picture's files and build step, and voltora-art, when it draws. The
// two must agree on every line CMake accepts, and a line CMake refuses must
// be named the same way.
#include <gtest/gtest.h>

#include <map>

#include "Manifest.h"
#include "Subprocess.h"
#include "TestPictures.h"

namespace art {
namespace {

// Holds the exit status and error output of one CMake run, with each NAME=value line of that
// output kept in lists. exitStatus stays -1 when the program could not be started.
struct CMakeReading {
  int exitStatus = -1;
  std::string errors;
  std::map<std::string, std::string> lists;
};

// Runs the manifest-reading script in CMake's script mode, passing the module and the manifest as
// -D definitions. The error output is then read line by line: a line without '=' is skipped, and a
// key seen twice keeps its last value.
CMakeReading ReadWithCMake(const std::filesystem::path& manifest) {
  auto run = RunProgram({VOLTORA_CMAKE_COMMAND, "-DPICTURES_MODULE=" VOLTORA_PICTURES_MODULE,
                         "-DMANIFEST=" + manifest.string(), "-P", VOLTORA_READ_MANIFEST_SCRIPT});
  EXPECT_TRUE(run) << run.problem().Format();
  CMakeReading reading;
  if (!run) return reading;
  reading.exitStatus = run->exitStatus;
  reading.errors = run->errors;
  std::size_t start = 0;
  while (start < run->errors.size()) {
    // find returns npos on a last line with no closing newline; min clamps it to the text length,
    // and start = end + 1 then ends the loop.
    const std::size_t end = std::min(run->errors.find('\n', start), run->errors.size());
    const std::string line = run->errors.substr(start, end - start);
    if (const std::size_t equals = line.find('='); equals != std::string::npos) {
      reading.lists[line.substr(0, equals)] = line.substr(equals + 1);
    }
    start = end + 1;
  }
  return reading;
}

// Joins with ';', the CMake list separator, so {"a", "b"} gives "a;b" and an empty list gives an
// empty string.
std::string Join(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ";") + item;
  return joined;
}

TEST(ManifestCMake, AgreesWithTheGeneratorOnGoodManifests) {
  // The first manifest uses CRLF endings, tabs, an indented comment and no final newline. The
  // second has a source in a subfolder, a grid and an explicit high-resolution size. The third is
  // empty.
  const char* manifests[] = {
      "# sample\r\n\r\narrow  arrow.svg  bmp  16x32  2:stacked  #ff00ff  2x\r\n  # "
      "note\r\nicon\ticon.svg\tpng\t32x32\t1\t#1055b5\t-",
      "globe sub/globe.svg png 1296x54 24:across #f800f8 2x\n\nswitch switch.svg png 32x48 2x3:grid #ff00ff 2x\n"
      "face face.svg png 73x73 1 none 148x148\n",
      "",
  };
  for (const char* text : manifests) {
    test::TempFolder folder;
    test::WriteText(folder.Path() / "pictures.txt", text);
    auto manifest = Manifest::Parse(text, "pictures.txt");
    ASSERT_TRUE(manifest) << manifest.problem().Format();
    const CMakeReading reading = ReadWithCMake(folder.Path() / "pictures.txt");
    // lists.at throws if the script printed no such key, so even the empty manifest must yield
    // every list, each of them empty.
    ASSERT_EQ(reading.exitStatus, 0) << reading.errors;

    std::vector<std::string> names, sources, formats, hires, lines;
    for (const PictureSpec& spec : manifest->Pictures()) {
      names.push_back(spec.name);
      sources.push_back(spec.source.string());
      formats.push_back(FormatExtension(spec.format));
      hires.push_back(spec.highResSize ? "ON" : "OFF");
      lines.push_back(std::to_string(spec.line));
    }
    EXPECT_EQ(reading.lists.at("NAMES"), Join(names)) << text;
    EXPECT_EQ(reading.lists.at("SOURCES"), Join(sources)) << text;
    EXPECT_EQ(reading.lists.at("FORMATS"), Join(formats)) << text;
    EXPECT_EQ(reading.lists.at("HIRES"), Join(hires)) << text;
    EXPECT_EQ(reading.lists.at("LINE_NUMBERS"), Join(lines)) << text;
  }
}

// Blanks inside a line do not change what the line asks for, so they must
// not change the text a picture's build step depends on either.
TEST(ManifestCMake, LineTextIgnoresBlanks) {
  test::TempFolder folder;
  test::WriteText(folder.Path() / "pictures.txt",
                  "arrow   arrow.svg\tbmp 16x32   2:stacked #ff00ff 2x  \nicon icon.svg png 32x32 1 #1055b5 -\n");
  // Runs of spaces and tabs must come out as one space, and trailing blanks must be dropped.
  const CMakeReading reading = ReadWithCMake(folder.Path() / "pictures.txt");
  ASSERT_EQ(reading.exitStatus, 0) << reading.errors;
  EXPECT_EQ(reading.lists.at("LINES"),
            "arrow arrow.svg bmp 16x32 2:stacked #ff00ff 2x;icon icon.svg png 32x32 1 #1055b5 -");
}

TEST(ManifestCMake, RefusedLinesAreNamedAsTheGeneratorNamesThem) {
  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"arrow arrow.svg bmp 16x32 2:stacked #ff00ff",
       "error: expected 7 fields (name source format size frames key hires)"},
      {"arrow arrow.svg bmp 16x32 2:stacked #ff00ff 2x more", "error: expected 7 fields"},
      {"arrow arrow.svg gif 16x32 2:stacked #ff00ff 2x", "error: format 'gif': bmp or png"},
      {"arrow arr;ow.svg bmp 16x32 2:stacked #ff00ff 2x", "error: ';', '[' and ']' cannot be used"},
      {"arrow [arrow].svg bmp 16x32 2:stacked #ff00ff 2x", "error: ';', '[' and ']' cannot be used"},
      {"ok ok.svg png 8x8 1 none -", "error: name 'ok' is already used on line 2"},
  };
  for (const Case& c : cases) {
    test::TempFolder folder;
    const std::filesystem::path path = folder.Path() / "pictures.txt";
    const std::string text = std::string("# header\nok ok.svg png 8x8 1 none -\n") + c.line + "\n";
    test::WriteText(path, text);
    const CMakeReading reading = ReadWithCMake(path);
    EXPECT_NE(reading.exitStatus, 0) << c.line;
    // CMake folds long messages; compare with the line breaks and indents
    // taken out.
    std::string errors;
    // Each newline, together with the spaces after it, becomes a single space, so a message CMake
    // wrapped reads as one line again.
    for (std::size_t i = 0; i < reading.errors.size(); ++i) {
      if (reading.errors[i] == '\n') {
        while (i + 1 < reading.errors.size() && reading.errors[i + 1] == ' ') ++i;
        errors += ' ';
      } else {
        errors += reading.errors[i];
      }
    }
    EXPECT_NE(errors.find(path.string() + ":3: " + c.expected), std::string::npos) << c.line << "\n" << errors;

    // The generator's own parser must refuse the same text at the same line.
    auto manifest = Manifest::Parse(text, path.string());
    ASSERT_FALSE(manifest) << c.line;
    EXPECT_EQ(manifest.problem().line, 3) << c.line;
  }
}

}  // namespace
}  // namespace art
