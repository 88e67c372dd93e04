// The voltora-art program as the build runs it: arguments, exit status,
// messages and the files it leaves behind.
#include <gtest/gtest.h>

#include "Subprocess.h"
#include "TestPictures.h"

namespace art {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder. It holds an art folder with three drawings copied from
// the test inputs, and an out folder that is not created beforehand. Both folder names contain a
// space, so every path handed to the program has a blank in it.
class GeneratorTest : public ::testing::Test {
 protected:
  GeneratorTest() : art_(folder_.Path() / "art folder"), out_(folder_.Path() / "out dir") {
    fs::create_directories(art_);
    for (const char* name : {"disc.svg", "strip.svg", "wrong-size.svg"}) {
      fs::copy_file(test::InputsFolder() / name, art_ / name);
    }
  }

  // Runs the built generator with the given arguments. If the program cannot be started, the
  // failure is recorded and a default-constructed ProgramRun is returned, so callers can still
  // read its fields.
  ProgramRun Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VOLTORA_ART_GENERATOR);
    auto run = RunProgram(arguments);
    EXPECT_TRUE(run) << run.problem().Format();
    return run ? *run : ProgramRun{};
  }

  // Writes the manifest next to the drawings and passes one --picture pair per name. An empty list
  // passes no --picture at all, which draws every picture in the manifest.
  ProgramRun Draw(const std::string& manifest, std::vector<std::string> pictures) {
    test::WriteText(art_ / "pictures.txt", manifest);
    std::vector<std::string> arguments = {"--manifest",     (art_ / "pictures.txt").string(),
                                          "--out-dir",      out_.string(),
                                          "--rsvg-convert", test::RsvgConvert()};
    for (const std::string& picture : pictures) arguments.insert(arguments.end(), {"--picture", picture});
    return Run(arguments);
  }

  // Lists each regular file under the out folder as a path relative to it, sorted so comparisons
  // do not depend on directory order. An out folder that was never created gives an empty list.
  std::vector<std::string> OutputFiles() const {
    std::vector<std::string> files;
    if (!fs::exists(out_)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(out_)) {
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), out_).string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  test::TempFolder folder_;
  fs::path art_;
  fs::path out_;
};

// The hires column gives the second size: 2x doubles strip's 16x32 to 32x64, while disc names
// 24x24 outright.
constexpr const char* kTwoPictures =
    "# name  source     format size   frames     key      hires\n"
    "strip   strip.svg  bmp    16x32  2:stacked  #ff00ff  2x\n"
    "disc    disc.svg   png    16x16  1          #1055b5  24x24\n";

TEST_F(GeneratorTest, DrawsTheNamedPicturesOnly) {
  const ProgramRun one = Draw(kTwoPictures, {"strip"});
  EXPECT_EQ(one.exitStatus, 0) << one.errors;
  EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"hi/strip.bmp", "lo/strip.bmp"}));

  // The out folder is not emptied between the two runs, so the strip files from the first run are
  // still present.
  const ProgramRun all = Draw(kTwoPictures, {});
  EXPECT_EQ(all.exitStatus, 0) << all.errors;
  EXPECT_TRUE(all.errors.empty()) << all.errors;
  EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"hi/disc.png", "hi/strip.bmp", "lo/disc.png", "lo/strip.bmp"}));

  const auto lowStrip = test::ReadBmp24(test::ReadBytes(out_ / "lo/strip.bmp"));
  const auto highStrip = test::ReadBmp24(test::ReadBytes(out_ / "hi/strip.bmp"));
  const auto highDisc = test::ReadPngHeader(test::ReadBytes(out_ / "hi/disc.png"));
  ASSERT_TRUE(lowStrip && highStrip && highDisc);
  EXPECT_EQ(lowStrip->GetSize(), (Size{16, 32}));
  EXPECT_EQ(highStrip->GetSize(), (Size{32, 64}));
  EXPECT_EQ(highDisc->size, (Size{24, 24}));
}

TEST_F(GeneratorTest, BadLineStopsWithItsFileAndLine) {
  // The second line is refused even though only strip is asked for, so the whole manifest is read
  // before anything is drawn.
  const ProgramRun run =
      Draw("strip strip.svg bmp 16x32 2:stacked #ff00ff 2x\ndisc disc.svg gif 16x16 1 none -\n", {"strip"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, (art_ / "pictures.txt").string() + ":2: error: format 'gif': bmp or png\n");
  EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(GeneratorTest, FailedPictureLeavesNoFile) {
  const ProgramRun run = Draw("wrong wrong-size.svg png 16x16 1 #ff00ff 2x\n", {"wrong"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.errors.find(":1: error: wrong-size.svg at 96 dpi: the drawing is 17x16 pixels"), std::string::npos)
      << run.errors;
  EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(GeneratorTest, UnknownPictureIsNamed) {
  const ProgramRun run = Draw(kTwoPictures, {"strip", "nothing"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.errors.find("error: no picture named 'nothing'"), std::string::npos) << run.errors;
  EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(GeneratorTest, CheckReadsTheManifestAndDrawsNothing) {
  test::WriteText(art_ / "good.txt", kTwoPictures);
  // A height of 31 cannot be split into 2 stacked frames of equal height.
  test::WriteText(art_ / "bad.txt", "strip strip.svg bmp 16x31 2:stacked #ff00ff 2x\n");
  // --check runs without an --out-dir.
  EXPECT_EQ(Run({"--manifest", (art_ / "good.txt").string(), "--check"}).exitStatus, 0);
  const ProgramRun bad = Run({"--manifest", (art_ / "bad.txt").string(), "--check"});
  EXPECT_EQ(bad.exitStatus, 1);
  EXPECT_NE(bad.errors.find("bad.txt:1: error: size 16x31 does not cut into 2 stacked frames"), std::string::npos)
      << bad.errors;
  EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(GeneratorTest, BadArgumentsShowUsage) {
  // The cases are no arguments, --manifest without its value, a manifest without --out-dir,
  // --out-dir without a manifest, and an unknown option; each must exit with status 2 and print
  // the usage.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--manifest"},
      {"--manifest", "pictures.txt"},
      {"--out-dir", "out"},
      {"--manifest", "pictures.txt", "--out-dir", "out", "--colour"},
  };
  for (const auto& arguments : cases) {
    const ProgramRun run = Run(arguments);
    EXPECT_EQ(run.exitStatus, 2) << arguments.size();
    EXPECT_NE(run.errors.find("usage: voltora-art"), std::string::npos) << run.errors;
  }
}

}  // namespace
}  // namespace art
