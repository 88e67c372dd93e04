// The control panel program and the applet catalog with test libraries
// that record every CPlApplet call they get.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "applets/AppletCatalog.h"
#include "registry/tests/ChildProcess.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace platform::programs {
namespace {

namespace fs = std::filesystem;

// Each test gets its own device root, with the two test libraries under \Windows and a record file
// that the recorder library appends to.
class ControlPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_.Path() / "Windows");
    fs::copy_file(fs::path(VOLTORA_TEST_APPLETS) / "Recorder.cpl", root_.Path() / "Windows" / "Recorder.cpl");
    fs::copy_file(fs::path(VOLTORA_TEST_APPLETS) / "NoEntry.cpl", root_.Path() / "Windows" / "NoEntry.cpl");
    // The variable is also set in this process, so the catalog test, which loads the library
    // in-process, records to the same file.
    record_ = root_.Path() / "calls.txt";
    ::setenv("APPLET_RECORD", record_.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("APPLET_RECORD"); }

  // Runs ctlpnl.exe in a child process with line as its only argument, pointed at the test root
  // and record file; any extra variables in env reach the library.
  registry_test::ProcessResult RunControlPanel(const std::string& line, std::map<std::string, std::string> env = {}) {
    env["VOLTORA_ROOT"] = root_.Path().string();
    env["APPLET_RECORD"] = record_.string();
    env["VOLTORA_DEVICE"] = "";
    return registry_test::RunProcess(VOLTORA_CTLPNL, {"ctlpnl.exe", line}, env);
  }

  // The recorded calls in order; a missing file gives an empty list.
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  testing::ScopedDeviceRoot root_;
  fs::path record_;
};

struct SessionCase {
  const char* line;
  std::vector<std::string> calls;
};

class ControlPanelSessionTest : public ControlPanelTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(ControlPanelSessionTest, DrivesTheAppletInOrder) {
  const auto result = RunControlPanel(GetParam().line);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Calls(), GetParam().calls);
}

// Recorder answers lData as 100 + index, hence "dblclk 1 101". Tab "2" is taken (a nonzero
// answer), so no CPL_DBLCLK follows; "dblclk" is refused, so the control panel falls back to
// CPL_DBLCLK.
INSTANTIATE_TEST_SUITE_P(
    Sessions, ControlPanelSessionTest,
    ::testing::Values(
        SessionCase{"Recorder.cpl,1", {"init", "getcount", "newinquire 1", "dblclk 1 101", "stop 1 101", "exit"}},
        SessionCase{"Recorder.cpl,0,2", {"init", "getcount", "newinquire 0", "startwparms 0 2", "stop 0 100", "exit"}},
        SessionCase{
            "\\Windows\\Recorder.cpl,1,dblclk",
            {"init", "getcount", "newinquire 1", "startwparms 1 dblclk", "dblclk 1 101", "stop 1 101", "exit"}}));

// Recorder counts two applets, so index 2 is refused before any CPL_NEWINQUIRE and the session
// goes straight to CPL_EXIT.
TEST_F(ControlPanelTest, AnAppletOutOfRangeFails) {
  const auto result = RunControlPanel("Recorder.cpl,2");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("no applet"), std::string::npos) << result.err;
  // The session still ends properly.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"init", "getcount", "exit"}));
}

TEST_F(ControlPanelTest, ALibraryWithoutCPlAppletIsReportedAndFails) {
  const auto result = RunControlPanel("NoEntry.cpl,0");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("no CPlApplet entry point"), std::string::npos) << result.err;
  // The library fails before CPL_INIT, so nothing is recorded.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ControlPanelTest, MissingLibraryAndBadLinesFail) {
  EXPECT_EQ(RunControlPanel("Missing.cpl,0").exitCode, 1);
  // An unparsable line exits with 2, and a library that cannot be opened exits with 1.
  EXPECT_EQ(RunControlPanel("Recorder.cpl,x").exitCode, 2);
  // The device path cannot leave the root.
  EXPECT_EQ(RunControlPanel("\\..\\..\\Recorder.cpl,0").exitCode, 1);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ControlPanelTest, ALibraryThatRefusesToStartGetsNoMoreCalls) {
  const auto result = RunControlPanel("Recorder.cpl,0", {{"APPLET_REFUSE_INIT", "1"}});
  EXPECT_EQ(result.exitCode, 1);
  // CPL_INIT answered 0, so neither CPL_GETCOUNT nor CPL_EXIT is sent.
  EXPECT_EQ(Calls(), std::vector<std::string>{"init"});
}

TEST_F(ControlPanelTest, CatalogListsEveryAppletOfEveryLibrary) {
  {
    AppletCatalog catalog = AppletCatalog::Read(nullptr);
    ASSERT_EQ(catalog.Entries().size(), 2u);
    EXPECT_EQ(catalog.Entries()[0].info.name, u"Recorder");
    EXPECT_EQ(catalog.Entries()[0].info.info, u"Records its calls");
    // A name that fills its field without a terminator is cut at the field.
    EXPECT_EQ(catalog.Entries()[1].info.name, std::u16string(32, u'x'));
    // Entry 1 is Recorder's second applet, so its command line names the library file and index 1.
    EXPECT_EQ(AppletCatalog::CommandLine(catalog.Entries()[1]), u"Recorder.cpl,1");
    EXPECT_TRUE(catalog.Open(1));
    // Only two entries exist, and the expected calls below show that nothing reaches the library
    // for this one.
    EXPECT_FALSE(catalog.Open(2));
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{"init", "getcount", "newinquire 0", "newinquire 1", "dblclk 1 101",
                                               "stop 0 100", "stop 1 101", "exit"}));
}

}  // namespace
}  // namespace platform::programs
