// The installer against a temporary device root, with a payload folder laid
// out as `cmake --install` makes it and a setup library that records its
// calls.
#include "installer/PackageInstaller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Registry.h"
#include "platform/Shortcuts.h"
#include "platform/WideText.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace platform::installer {
namespace {

namespace fs = std::filesystem;

// A manifest using every section: \Windows is shared, so apphelp.htp stays after uninstalling, and
// there are two device shortcuts, so one test can make Notes.lnk itself while Calculator.lnk is
// left to the installer.
constexpr char kManifest[] = R"([package]
name = Test Package
install_dir = \Program Files\Maker\App
registry_key = Software\Apps\Maker App
setup = Setup.dll
shared_folders = \Windows
today_items_key = Software\Test\TodayItems

[today Gauge]
dll = \Program Files\Maker\App\Gauge.dll
order = 3
options = 5

[shortcuts]
\Windows\Start Menu\Programs\App.lnk = "\Program Files\Maker\App\App.exe" -a

[device shortcuts]
\Windows\Start Menu\Programs\Notes.lnk = \Windows\notes.exe
\Windows\Start Menu\Programs\Calculator.lnk = \Windows\calc.exe
)";

class PackageInstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The payload folder sits beside the device root rather than inside it, named after the root's
    // folder plus "-payload".
    payload_ = root_.Path().parent_path() / (root_.Path().filename().string() + "-payload");
    fs::create_directories(payload_ / "Program Files" / "Maker" / "App");
    fs::create_directories(payload_ / "Windows");
    std::ofstream(payload_ / "package.ini") << kManifest;
    std::ofstream(payload_ / "Program Files" / "Maker" / "App" / "App.exe") << "program";
    // App.exe gets owner execute permission so the first test can check that placing a file keeps
    // its permission bits.
    fs::permissions(payload_ / "Program Files" / "Maker" / "App" / "App.exe", fs::perms::owner_exec,
                    fs::perm_options::add);
    std::ofstream(payload_ / "Program Files" / "Maker" / "App" / "Gauge.dll") << "gauge";
    std::ofstream(payload_ / "Windows" / "apphelp.htp") << "<p>help</p>";
    // The setup library is the test build named by VOLTORA_TEST_SETUP; SETUP_RECORD tells it which
    // file to write its calls to, and Calls() reads that file back.
    fs::copy_file(VOLTORA_TEST_SETUP, payload_ / "Program Files" / "Maker" / "App" / "Setup.dll");
    record_ = root_.Path().parent_path() / (root_.Path().filename().string() + "-calls.txt");
    ::setenv("SETUP_RECORD", record_.c_str(), 1);
  }
  void TearDown() override {
    // The SETUP_ANSWER_* variables that single tests set are cleared here, so a test that sets
    // none gets a library that continues at every hook.
    for (const char* name : {"SETUP_RECORD", "SETUP_ANSWER_INIT", "SETUP_ANSWER_EXIT", "SETUP_ANSWER_UNINSTALL"}) {
      ::unsetenv(name);
    }
    fs::remove_all(payload_);
    fs::remove(record_);
  }

  // Returns the recorded hook calls in order; a record file that was never written yields an empty
  // list, which the link test relies on.
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  fs::path Device(const char* relative) const { return root_.Path() / relative; }
  static std::optional<std::u16string> StringValue(const char16_t* key, const char16_t* name) {
    HKEY opened = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return std::nullopt;
    char16_t buffer[260] = {};
    // One char16_t is held back from the buffer so the value stays zero-terminated even at full
    // size; a missing key or value gives nullopt.
    DWORD size = sizeof buffer - 2;
    const LONG result = RegQueryValueEx(opened, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(opened);
    if (result != ERROR_SUCCESS) return std::nullopt;
    return std::u16string(buffer);
  }
  static std::optional<DWORD> DwordValue(const char16_t* key, const char16_t* name) {
    HKEY opened = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return std::nullopt;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG result = RegQueryValueEx(opened, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(opened);
    if (result != ERROR_SUCCESS) return std::nullopt;
    return value;
  }
  // Opening the key is the existence test, and it is closed again at once.
  static bool KeyExists(const char16_t* key) {
    HKEY opened = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
  }

  // Each fixture has its own ScopedDeviceRoot; payload_ and record_ lie outside it and are removed
  // in TearDown.
  testing::ScopedDeviceRoot root_;
  fs::path payload_;
  fs::path record_;
};

TEST_F(PackageInstallerTest, PlacesFilesRegistryTodayItemsAndShortcuts) {
  auto report = InstallPackage(payload_);
  ASSERT_TRUE(report.ok()) << report.error().message;
  EXPECT_TRUE(report->failures.AllPlaced());
  // Four files are placed, App.exe, Gauge.dll, apphelp.htp and Setup.dll, while package.ini from
  // the payload is not counted.
  EXPECT_EQ(report->filesPlaced, 4u);
  EXPECT_TRUE(fs::is_regular_file(Device("Program Files/Maker/App/Gauge.dll")));
  EXPECT_TRUE(fs::is_regular_file(Device("Windows/apphelp.htp")));
  // Programs stay runnable.
  EXPECT_NE(fs::status(Device("Program Files/Maker/App/App.exe")).permissions() & fs::perms::owner_exec,
            fs::perms::none);
  EXPECT_EQ(StringValue(u"Software\\Apps\\Maker App", u"InstallDir"), u"\\Program Files\\Maker\\App");
  EXPECT_EQ(StringValue(u"Software\\Test\\TodayItems\\Gauge", u"DLL"), u"\\Program Files\\Maker\\App\\Gauge.dll");
  EXPECT_EQ(DwordValue(u"Software\\Test\\TodayItems\\Gauge", u"Order"), 3u);
  EXPECT_EQ(DwordValue(u"Software\\Test\\TodayItems\\Gauge", u"Options"), 5u);
  // Enabled is expected as 1 although the manifest has no such value; Order and Options come from
  // [today Gauge].
  EXPECT_EQ(DwordValue(u"Software\\Test\\TodayItems\\Gauge", u"Enabled"), 1u);
  char16_t target[260];
  ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\Start Menu\\Programs\\App.lnk", target, 260));
  // The target keeps its quotes and the -a argument exactly as written in [shortcuts].
  EXPECT_EQ(std::u16string(target), u"\"\\Program Files\\Maker\\App\\App.exe\" -a");
  // The setup library ran from \Temp and is gone from there.
  EXPECT_FALSE(fs::exists(Device("Temp/Setup.dll")));
  // Exactly two hook calls: Install_Init with previous=0 because the registry key did not yet
  // exist, and Install_Exit with all five failure counts zero.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Install_Init first=1 previous=0 dir=\\Program Files\\Maker\\App",
                                               "Install_Exit dir=\\Program Files\\Maker\\App failed=0,0,0,0,0"}));
}

TEST_F(PackageInstallerTest, DeviceShortcutsAreMadeOnlyWhereMissing) {
  fs::create_directories(Device("Windows/Start Menu/Programs"));
  // A device shortcut that already exists with another target must be left alone, while the
  // missing Calculator.lnk is created.
  ASSERT_TRUE(SHCreateShortcut(u"\\Windows\\Start Menu\\Programs\\Notes.lnk", u"\\My Documents\\mine.exe"));
  ASSERT_TRUE(InstallPackage(payload_).ok());
  char16_t target[260];
  ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\Start Menu\\Programs\\Notes.lnk", target, 260));
  EXPECT_EQ(std::u16string(target), u"\\My Documents\\mine.exe");
  ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\Start Menu\\Programs\\Calculator.lnk", target, 260));
  EXPECT_EQ(std::u16string(target), u"\\Windows\\calc.exe");
}

TEST_F(PackageInstallerTest, ASecondInstallationIsMarkedAsPrevious) {
  ASSERT_TRUE(InstallPackage(payload_).ok());
  // The changed Gauge.dll must replace the installed copy on the second run.
  std::ofstream(payload_ / "Program Files" / "Maker" / "App" / "Gauge.dll") << "gauge 2";
  ASSERT_TRUE(InstallPackage(payload_).ok());
  // Index 2 is the second Install_Init, after the first run's Init and Exit lines; previous=1
  // because the first run left the registry key.
  EXPECT_EQ(Calls()[2], "Install_Init first=1 previous=1 dir=\\Program Files\\Maker\\App");
  std::ifstream in(Device("Program Files/Maker/App/Gauge.dll"));
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "gauge 2");
}

TEST_F(PackageInstallerTest, UninstallTakesItAllBackButSharedFiles) {
  ASSERT_TRUE(InstallPackage(payload_).ok());
  auto removed = UninstallPackage(u"Software\\Apps\\Maker App");
  ASSERT_TRUE(removed.ok()) << removed.error().message;
  // \Program Files\Maker is removed once empty, but \Program Files stays, and so does apphelp.htp
  // under the shared \Windows.
  EXPECT_FALSE(fs::exists(Device("Program Files/Maker")));
  EXPECT_TRUE(fs::exists(Device("Program Files")));
  EXPECT_TRUE(fs::exists(Device("Windows/apphelp.htp")));
  EXPECT_FALSE(fs::exists(Device("Windows/Start Menu/Programs/App.lnk")));
  // The device's own shortcuts stay.
  EXPECT_TRUE(fs::exists(Device("Windows/Start Menu/Programs/Notes.lnk")));
  EXPECT_FALSE(KeyExists(u"Software\\Apps\\Maker App"));
  EXPECT_FALSE(KeyExists(u"Software\\Test\\TodayItems\\Gauge"));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Install_Init first=1 previous=0 dir=\\Program Files\\Maker\\App",
                                               "Install_Exit dir=\\Program Files\\Maker\\App failed=0,0,0,0,0",
                                               "Uninstall_Init dir=\\Program Files\\Maker\\App", "Uninstall_Exit"}));
  // With the registry key gone, a second uninstall cannot find the package and fails.
  EXPECT_FALSE(UninstallPackage(u"Software\\Apps\\Maker App").ok());
}

TEST_F(PackageInstallerTest, ARefusingInstallInitChangesNothing) {
  ::setenv("SETUP_ANSWER_INIT", "1", 1);
  // Answer 1 is codeINSTALL_INIT_CANCEL, so the run ends with ERROR_CANCELLED after the only
  // recorded call, leaving no files, no copy in \Temp and no registry key.
  auto report = InstallPackage(payload_);
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.error().code, static_cast<DWORD>(ERROR_CANCELLED));
  EXPECT_FALSE(fs::exists(Device("Program Files/Maker")));
  EXPECT_FALSE(fs::exists(Device("Windows/apphelp.htp")));
  EXPECT_FALSE(fs::exists(Device("Temp/Setup.dll")));
  EXPECT_FALSE(KeyExists(u"Software\\Apps\\Maker App"));
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(PackageInstallerTest, InstallExitCanTakeTheInstallationBack) {
  ::setenv("SETUP_ANSWER_EXIT", "1", 1);
  // Answering codeINSTALL_EXIT_UNINSTALL turns the result into an error and takes back the files,
  // the shortcut, the package key and the Today item key.
  ASSERT_FALSE(InstallPackage(payload_).ok());
  EXPECT_FALSE(fs::exists(Device("Program Files/Maker")));
  EXPECT_FALSE(fs::exists(Device("Windows/Start Menu/Programs/App.lnk")));
  EXPECT_FALSE(KeyExists(u"Software\\Apps\\Maker App"));
  EXPECT_FALSE(KeyExists(u"Software\\Test\\TodayItems\\Gauge"));
}

TEST_F(PackageInstallerTest, ARefusingUninstallInitKeepsThePackage) {
  ASSERT_TRUE(InstallPackage(payload_).ok());
  ::setenv("SETUP_ANSWER_UNINSTALL", "1", 1);
  // Answering codeUNINSTALL_INIT_CANCEL makes the uninstall fail and keeps both the files and the
  // key.
  EXPECT_FALSE(UninstallPackage(u"Software\\Apps\\Maker App").ok());
  EXPECT_TRUE(fs::exists(Device("Program Files/Maker/App/App.exe")));
  EXPECT_TRUE(KeyExists(u"Software\\Apps\\Maker App"));
}

TEST_F(PackageInstallerTest, APayloadWithALinkIsRefusedWhole) {
  // A symbolic link leading outside the payload gets the whole payload refused: the error names a
  // link, nothing is placed and no hook runs, so the record file stays empty.
  fs::create_symlink("/etc/passwd", payload_ / "Windows" / "passwd");
  auto report = InstallPackage(payload_);
  ASSERT_FALSE(report.ok());
  EXPECT_NE(report.error().message.find("link"), std::string::npos);
  EXPECT_FALSE(fs::exists(Device("Program Files/Maker")));
  EXPECT_TRUE(Calls().empty());
}

// name becomes the test's name through the lambda at the end of INSTANTIATE_TEST_SUITE_P.
struct ManifestCase {
  const char* name;
  const char* text;
  bool valid;
};

class PackageManifestTest : public ::testing::TestWithParam<ManifestCase> {};

// Only whether Parse succeeds is compared, not which message it returns.
TEST_P(PackageManifestTest, Checks) { EXPECT_EQ(PackageManifest::Parse(GetParam().text).ok(), GetParam().valid); }

// Each invalid case breaks one rule of Parse, for example TopLevelDir has a single component,
// TodayBadOrder a signed number and ShortcutOutside a ".." component, while Minimal shows that
// setup, shared folders, Today items and shortcuts may all be left out.
INSTANTIATE_TEST_SUITE_P(
    Manifests, PackageManifestTest,
    ::testing::Values(
        ManifestCase{"Full", kManifest, true},
        ManifestCase{"Minimal", "[package]\nname=x\ninstall_dir=\\Program Files\\x\nregistry_key=Software\\x\n", true},
        ManifestCase{"NoName", "[package]\ninstall_dir=\\Program Files\\x\nregistry_key=Software\\x\n", false},
        ManifestCase{"RelativeDir", "[package]\nname=x\ninstall_dir=Program Files\\x\nregistry_key=S\\x\n", false},
        ManifestCase{"TopLevelDir", "[package]\nname=x\ninstall_dir=\\Windows\nregistry_key=S\\x\n", false},
        ManifestCase{"DotDotDir", "[package]\nname=x\ninstall_dir=\\Program Files\\..\\..\\x\nregistry_key=S\\x\n",
                     false},
        ManifestCase{"SetupWithPath",
                     "[package]\nname=x\ninstall_dir=\\P\\x\nregistry_key=S\\x\nsetup=..\\..\\evil.dll\n", false},
        ManifestCase{"TodayWithoutKey",
                     "[package]\nname=x\ninstall_dir=\\P\\x\nregistry_key=S\\x\n[today A]\ndll=\\P\\x\\a.dll\n", false},
        ManifestCase{"TodayBadOrder",
                     "[package]\nname=x\ninstall_dir=\\P\\x\nregistry_key=S\\x\ntoday_items_key=T\n[today A]\n"
                     "dll=\\P\\x\\a.dll\norder=-1\n",
                     false},
        ManifestCase{"ShortcutNotLnk",
                     "[package]\nname=x\ninstall_dir=\\P\\x\nregistry_key=S\\x\n[shortcuts]\n\\Windows\\a.exe=b\n",
                     false},
        ManifestCase{"ShortcutOutside",
                     "[package]\nname=x\ninstall_dir=\\P\\x\nregistry_key=S\\x\n[shortcuts]\n\\..\\a.lnk=b\n", false},
        ManifestCase{"NotIni", "just words", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::installer
