/*
 * Builds a small \My Documents in the device root: two folders in mixed case, a five-byte b.txt
 * and an empty A.txt. Each test opens a FileExplorerWindow on it and checks the row order, taps
 * that enter and leave folders, and paths that Open must refuse.
 */
#include "fexplore/FileExplorerWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Modules.h"
#include "root/DeviceRoot.h"
#include "window/tests/WindowTestKit.h"

namespace platform::programs {
namespace {

namespace fs = std::filesystem;

class FileExplorerTest : public platform::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    const fs::path root = DeviceRoot::Current()->Path();
    fs::create_directories(root / "My Documents" / "Zeta");
    fs::create_directories(root / "My Documents" / "alpha");
    std::ofstream(root / "My Documents" / "b.txt") << "12345";
    std::ofstream(root / "My Documents" / "A.txt") << "";
    ASSERT_TRUE(explorer_.Create(GetModuleHandle(nullptr), u"FileExplorer", u"File Explorer"));
  }

  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (const FolderEntry& row : explorer_.Rows()) names.push_back(row.name);
    return names;
  }

  void TapRow(int row) {
    // Aims 3 pixels into the row, below the header and the 2-pixel top margin; with kRowHeight 16,
    // row 2 is at y = kHeaderHeight + 37.
    POINT at{20, ProgramWindow::kHeaderHeight + 2 + row * FileExplorerWindow::kRowHeight + 3};
    ClientToScreen(explorer_.Handle(), &at);
    Screen().Tap(at);
    platform::testing::Pump();
  }

  FileExplorerWindow explorer_;
};

TEST_F(FileExplorerTest, ListsFoldersFirstThenFilesByName) {
  ASSERT_TRUE(explorer_.Open(u"\\My Documents"));
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"..", u"alpha", u"Zeta", u"A.txt", u"b.txt"}));
  EXPECT_EQ(explorer_.Rows()[4].size, 5u);
}

TEST_F(FileExplorerTest, TapsOpenFoldersAndGoUp) {
  ASSERT_TRUE(explorer_.Open(u"\\My Documents\\"));
  // Row 2 is Zeta among .., alpha, Zeta, A.txt and b.txt. Opening with a trailing backslash still
  // gives Folder() without it, as the next line checks.
  TapRow(2);
  EXPECT_EQ(explorer_.Folder(), u"\\My Documents\\Zeta");
  EXPECT_EQ(Names(), std::vector<std::u16string>{u".."});
  TapRow(0);
  EXPECT_EQ(explorer_.Folder(), u"\\My Documents");
  TapRow(4);  // a file: nothing opens
  EXPECT_EQ(explorer_.Folder(), u"\\My Documents");
  TapRow(0);
  EXPECT_EQ(explorer_.Folder(), u"\\");
  ASSERT_FALSE(Names().empty());
  EXPECT_NE(Names().front(), u"..");
}

TEST_F(FileExplorerTest, RefusesWhatIsNoFolderOfTheDevice) {
  ASSERT_TRUE(explorer_.Open(u"\\My Documents"));
  EXPECT_FALSE(explorer_.Open(u"\\My Documents\\b.txt"));
  // A file, "\..\.." and a missing folder are all refused, and each refusal leaves the window on
  // \My Documents.
  EXPECT_FALSE(explorer_.Open(u"\\..\\.."));
  EXPECT_FALSE(explorer_.Open(u"\\Nowhere"));
  EXPECT_EQ(explorer_.Folder(), u"\\My Documents");
}

}  // namespace
}  // namespace platform::programs
