/*
 * Exercises Manifest::Parse and Manifest::Load on manifest text. Each accepted line becomes a
 * PictureSpec with its format, 96-dpi size, frame grid, optional key colour, optional
 * high-resolution size and line number; comments and blank lines are skipped but still counted.
 * Any refused line makes parsing fail with a problem naming the file and that line. Load adds the
 * case of a file it cannot read, and Find looks a picture up by exact name.
 */
#include "Manifest.h"

#include <gtest/gtest.h>

#include "TestPictures.h"

namespace art {
namespace {

TEST(Manifest, ReadsEveryField) {
  struct Case {
    const char* line;
    PictureFormat format;
    Size size;
    FrameGrid frames;
    std::optional<Rgb> key;
    std::optional<Size> highRes;
  };
  // Frames map to columns and rows. N:stacked gives 1 column and N rows, N:across gives N columns
  // and 1 row, CxR:grid gives C by R, and 1 or 1:across gives one frame. Keys are read in either
  // letter case. 2x doubles the size (1296x54 to 2592x108), an explicit size is kept, and - means
  // none. The last case shows that leading tabs, doubled blanks and a trailing carriage return are
  // ignored.
  const Case cases[] = {
      {"arrow a.svg bmp 16x32 2:stacked #ff00ff 2x",
       PictureFormat::Bmp,
       {16, 32},
       {1, 2},
       Rgb{255, 0, 255},
       Size{32, 64}},
      {"icon a.svg png 32x32 1 #1055B5 2x", PictureFormat::Png, {32, 32}, {1, 1}, Rgb{16, 85, 181}, Size{64, 64}},
      {"globe a.svg png 1296x54 24:across #f800f8 2x",
       PictureFormat::Png,
       {1296, 54},
       {24, 1},
       Rgb{248, 0, 248},
       Size{2592, 108}},
      {"switch a.svg png 32x48 2x3:grid #ff00ff 2x",
       PictureFormat::Png,
       {32, 48},
       {2, 3},
       Rgb{255, 0, 255},
       Size{64, 96}},
      {"face a.svg png 73x73 1:across none 148x148",
       PictureFormat::Png,
       {73, 73},
       {1, 1},
       std::nullopt,
       Size{148, 148}},
      {"map a.svg png 240x124 1 none -", PictureFormat::Png, {240, 124}, {1, 1}, std::nullopt, std::nullopt},
      {"\t bullet  sub/a.svg\tbmp 11x44 4:stacked #ff00ff 2x \r",
       PictureFormat::Bmp,
       {11, 44},
       {1, 4},
       Rgb{255, 0, 255},
       Size{22, 88}},
  };
  for (const Case& c : cases) {
    auto manifest = Manifest::Parse(c.line, "pictures.txt");
    ASSERT_TRUE(manifest) << c.line << ": " << manifest.problem().Format();
    ASSERT_EQ(manifest->Pictures().size(), 1u) << c.line;
    const PictureSpec& spec = manifest->Pictures()[0];
    EXPECT_EQ(spec.format, c.format) << c.line;
    EXPECT_EQ(spec.size, c.size) << c.line;
    EXPECT_EQ(spec.frames, c.frames) << c.line;
    EXPECT_EQ(spec.key, c.key) << c.line;
    EXPECT_EQ(spec.highResSize, c.highRes) << c.line;
    EXPECT_EQ(spec.line, 1) << c.line;
  }
}

TEST(Manifest, SkipsCommentsAndBlankLinesAndCountsThem) {
  auto manifest = Manifest::Parse(
      "# pictures of the sample library\r\n"
      "\n"
      "arrow  arrow.svg  bmp  16x32  2:stacked  #ff00ff  2x\r\n"
      "   # a comment after blanks\n"
      "icon   icon.svg   png  32x32  1          #1055b5  -",
      "pictures.txt");
  ASSERT_TRUE(manifest) << manifest.problem().Format();
  ASSERT_EQ(manifest->Pictures().size(), 2u);
  EXPECT_EQ(manifest->Pictures()[0].name, "arrow");
  EXPECT_EQ(manifest->Pictures()[0].source, std::filesystem::path("arrow.svg"));
  EXPECT_EQ(manifest->Pictures()[0].line, 3);
  EXPECT_EQ(manifest->Pictures()[1].name, "icon");
  EXPECT_EQ(manifest->Pictures()[1].line, 5);
  // Find returns a pointer into Pictures() and matches names case-sensitively.
  EXPECT_EQ(manifest->Find("icon"), &manifest->Pictures()[1]);
  EXPECT_EQ(manifest->Find("ICON"), nullptr);
  EXPECT_EQ(manifest->Find("missing"), nullptr);
}

TEST(Manifest, EmptyManifestHasNoPictures) {
  for (const char* text : {"", "\n\n", "# only a comment\n"}) {
    auto manifest = Manifest::Parse(text, "pictures.txt");
    ASSERT_TRUE(manifest) << manifest.problem().Format();
    EXPECT_TRUE(manifest->Pictures().empty());
  }
}

// Each bad line is the third line of a manifest, after a comment and a good
// line, so the message must name line 3.
TEST(Manifest, BadLinesAreNamedWithFileAndLine) {
  struct Case {
    const char* line;
    const char* expected;
  };
  // The 65-character name is one over the 64-letter limit, and 2048x2:grid asks for 4096 frames.
  // An 8x8 hires is below the 16x16 size, and doubling 5000 gives 10000, over 8192. Widths of 15
  // and 33 do not halve, a height of 15 does not halve, and 16 does not split into 3 columns.
  const Case cases[] = {
      {"arrow arrow.svg bmp 16x32 2:stacked #ff00ff",
       "expected 7 fields (name source format size frames key hires), found 6"},
      {"arrow arrow.svg bmp 16x32 2:stacked #ff00ff 2x extra", "found 8"},
      {"arr/ow arrow.svg bmp 16x16 1 #ff00ff 2x", "name 'arr/ow'"},
      {"-arrow arrow.svg bmp 16x16 1 #ff00ff 2x", "name '-arrow'"},
      {"a123456789a123456789a123456789a123456789a123456789a123456789abcde x.svg bmp 16x16 1 none -",
       "use up to 64 letters"},
      {"arrow arrow.png bmp 16x16 1 #ff00ff 2x", "source 'arrow.png': an .svg drawing is expected"},
      {"arrow /art/arrow.svg bmp 16x16 1 #ff00ff 2x", "source '/art/arrow.svg': give a path relative"},
      {"arrow arrow.svg gif 16x16 1 #ff00ff 2x", "format 'gif': bmp or png"},
      {"arrow arrow.svg BMP 16x16 1 #ff00ff 2x", "format 'BMP'"},
      {"arrow arrow.svg bmp 16x 1 #ff00ff 2x", "size '16x': WIDTHxHEIGHT"},
      {"arrow arrow.svg bmp 0x16 1 #ff00ff 2x", "size '0x16'"},
      {"arrow arrow.svg bmp 16*16 1 #ff00ff 2x", "size '16*16'"},
      {"arrow arrow.svg bmp +16x16 1 #ff00ff 2x", "size '+16x16'"},
      {"arrow arrow.svg bmp 9000x16 1 #ff00ff -", "size '9000x16'"},
      {"arrow arrow.svg bmp 16x32 2 #ff00ff 2x", "frames '2': 1, N:across"},
      {"arrow arrow.svg bmp 16x32 2:sideways #ff00ff 2x", "frames '2:sideways'"},
      {"arrow arrow.svg bmp 16x32 0:across #ff00ff 2x", "frames '0:across'"},
      {"arrow arrow.svg bmp 16x32 2x:grid #ff00ff 2x", "frames '2x:grid'"},
      {"arrow arrow.svg bmp 16x32 2x3 #ff00ff 2x", "frames '2x3'"},
      {"arrow arrow.svg bmp 4096x1 2048x2:grid #ff00ff -", "at most 1024 frames"},
      {"arrow arrow.svg bmp 16x16 1 #ff00f 2x", "key '#ff00f': a colour #rrggbb, or none"},
      {"arrow arrow.svg bmp 16x16 1 magenta 2x", "key 'magenta'"},
      {"arrow arrow.svg bmp 16x16 1 #gg0000 2x", "key '#gg0000'"},
      {"arrow arrow.svg bmp 16x16 1 #ff00ff 3x", "hires '3x': 2x, WIDTHxHEIGHT in pixels, or - for none"},
      {"arrow arrow.svg bmp 16x16 1 #ff00ff no", "hires 'no'"},
      {"arrow arrow.svg bmp 16x16 1 #ff00ff 8x8", "hires '8x8': smaller than the 96-dpi size 16x16"},
      {"arrow arrow.svg bmp 5000x16 1 #ff00ff 2x", "twice 5000x16 is larger than 8192 pixels"},
      {"arrow arrow.svg bmp 15x16 2:across #ff00ff 2x", "size 15x16 does not cut into 2 frames side by side"},
      {"arrow arrow.svg bmp 16x15 2:stacked #ff00ff 2x", "size 16x15 does not cut into 2 stacked frames"},
      {"arrow arrow.svg bmp 16x16 3x2:grid #ff00ff 2x", "does not cut into a grid of 3 columns and 2 rows"},
      {"arrow arrow.svg bmp 16x16 2:across #ff00ff 33x32",
       "high-resolution size 33x32 does not cut into 2 frames side by side"},
      {"ok ok.svg png 8x8 1 none -", "name 'ok' is already used on line 2"},
      {"arrow arr;ow.svg bmp 16x16 1 #ff00ff 2x", "';', '[' and ']' cannot be used in a picture line"},
      {"arrow [arrow].svg bmp 16x16 1 #ff00ff 2x", "';', '[' and ']' cannot be used"},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string("# header\nok ok.svg png 8x8 1 none -\n") + c.line + "\nlater l.svg png 8x8 1 none -\n";
    auto manifest = Manifest::Parse(text, "art/pictures.txt");
    ASSERT_FALSE(manifest) << c.line;
    const std::string message = manifest.problem().Format();
    // rfind from position 0 only matches at index 0, so this checks that the message begins with
    // the file, the line and "error: ".
    EXPECT_EQ(message.rfind("art/pictures.txt:3: error: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.line << "\n  gave: " << message;
  }
}

TEST(Manifest, LoadNamesAFileItCannotRead) {
  test::TempFolder folder;
  auto missing = Manifest::Load(folder.Path() / "missing.txt");
  ASSERT_FALSE(missing);
  // A file that cannot be read gives a problem with its path but no line number.
  EXPECT_EQ(missing.problem().Format(), (folder.Path() / "missing.txt").string() + ": error: cannot read the manifest");

  test::WriteText(folder.Path() / "pictures.txt", "icon icon.svg png 32x32 1 #1055b5 2x\nbad\n");
  auto bad = Manifest::Load(folder.Path() / "pictures.txt");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.problem().file, (folder.Path() / "pictures.txt").string());
  EXPECT_EQ(bad.problem().line, 2);
}

}  // namespace
}  // namespace art
