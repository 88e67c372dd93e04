// DevAssist.dll as a caller binds it: loaded from the suite's folder of a
// device root, its exports fetched by ordinal, on a host whose power
// supplies are fixture folders.
#include <gtest/gtest.h>
#include <platform/Backlight.h>
#include <platform/Handles.h>
#include <platform/Modules.h>
#include <platform/Registry.h>
#include <platform/Synch.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "BacklightKey.h"
#include "BrightnessScale.h"
#include "SensorFixture.h"
#include "contracts/DevAssistContract.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace devassist {
namespace {

// The path LoadLibrary is given. SetUp copies the built library into the matching folder under the
// scoped device root, so the load resolves against that root.
constexpr char16_t kInstalled[] = u"\\Program Files\\Quillon\\Voltina\\DevAssist.dll";

// Register values 0 to 64 come out as even levels 0 to 20, for example 32 → 10, 33 → 12 and 64 →
// 20. Values above 64 come back unchanged: 65 → 65, and 0xFFFFFFFF stays 0xFFFFFFFF.
TEST(BrightnessScaleTest, RegisterValuesMapToEvenLevelsThroughTheTable) {
  const struct {
    DWORD value;
    DWORD level;
  } cases[] = {{0, 0},   {1, 2},   {6, 2},   {7, 4},   {12, 4},  {18, 6},
               {19, 6},  {20, 8},  {25, 8},  {32, 10}, {33, 12}, {51, 16},
               {57, 18}, {58, 20}, {64, 20}, {65, 65}, {70, 70}, {0xFFFFFFFF, 0xFFFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(LevelOfRegister(c.value), c.level) << c.value;
}

// The level is multiplied by 64, divided by 20 and truncated, so 1 → 3 (from 3.2) and 19 → 60
// (from 60.8). For the largest DWORD the expected value needs more than 32 bits, so only a result
// wider than DWORD can match it.
TEST(BrightnessScaleTest, LevelsScaleByAQuarterOfSixtyFourUnrounded) {
  const struct {
    DWORD level;
    std::uint64_t value;
  } cases[] = {{0, 0}, {1, 3}, {10, 32}, {19, 60}, {20, 64}, {25, 80}, {0xFFFFFFFF, 0xFFFFFFFFull * 64 / 20}};
  for (const auto& c : cases) EXPECT_EQ(RegisterOfLevel(c.level), c.value) << c.level;
}

// The loop walks the whole register range, and each value must have a percentage of at most 100
// that maps back to that same value. 65 lies past the range and has no percentage. Any percentage
// of 100 or more clamps to register 64.
TEST(BrightnessScaleTest, EveryRegisterValueSurvivesThePlatformsPercentage) {
  for (DWORD value = 0; value <= kRegisterMaximum; ++value) {
    const auto percent = PercentOfRegister(value);
    ASSERT_TRUE(percent.has_value()) << value;
    EXPECT_LE(*percent, 100u);
    EXPECT_EQ(RegisterOfPercent(*percent), value);
  }
  EXPECT_EQ(PercentOfRegister(32), 50u);
  EXPECT_EQ(PercentOfRegister(65), std::nullopt);
  EXPECT_EQ(RegisterOfPercent(100), 64u);
  EXPECT_EQ(RegisterOfPercent(250), 64u);
}

// The cases mark these bands: 85–100 → 0, 58–84 → 1, 33–57 → 2 and 0–32 → 3. The levels stand for
// 100, 70, 45 and 20 %, so 57 lies nearer 45 than 70 and takes level 2, while 85 ties between 100
// and 70 and takes the brighter level.
TEST(BrightnessScaleTest, APercentageTakesTheNearestLuminanceLevel) {
  const struct {
    DWORD percent;
    DWORD level;
  } cases[] = {{100, 0}, {85, 0}, {84, 1}, {70, 1}, {58, 1}, {57, 2}, {45, 2}, {33, 2}, {32, 3}, {20, 3}, {0, 3}};
  for (const auto& c : cases) EXPECT_EQ(LuminanceOfPercent(c.percent), c.level) << c.percent;
}

// Each test gets fresh host paths, a fresh device root with the library copied in, the backlight
// change event and a loaded module.
class DevAssistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<platform::testing::ScopedHostPaths>();
    root_ = std::make_unique<platform::testing::ScopedDeviceRoot>();
    const auto folder = root_->Path() / "Program Files" / "Quillon" / "Voltina";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(DEVASSIST_LIBRARY, folder / "DevAssist.dll");
    // Held open, as a backlight service would hold it, so that a set made
    // by the library is still there to be seen.
    changed_ = CreateEvent(nullptr, FALSE, FALSE, platform::kBacklightChangeEvent);
    // The load comes after the copy and after the event is created. LoadingCreatesTheBacklightKey
    // shows that the load itself creates the registry key.
    module_ = LoadLibrary(kInstalled);
    ASSERT_NE(module_, nullptr);
  }
  // Teardown runs in reverse of SetUp: the module is freed first, and the device root and host
  // paths go last.
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
    if (changed_ != nullptr) CloseHandle(changed_);
    root_.reset();
    host_.reset();
  }

  template <typename Proc>
  Proc Export(int ordinal) {
    // A missing ordinal is recorded as a non-fatal failure that names the ordinal, and the null
    // pointer is still returned.
    const auto proc = reinterpret_cast<Proc>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal)));
    EXPECT_NE(proc, nullptr) << "ordinal " << ordinal;
    return proc;
  }
  // Each call fetches the export again. Scale 0 means register values and scale 1 means levels, as
  // the tests below use them.
  int GetBattery(DWORD scale) { return Export<DAGetBatteryBrightnessProc>(kDevAssistGetBatteryBrightness)(scale); }
  BOOL SetBattery(DWORD scale, DWORD mode, DWORD level) {
    return Export<DASetBatteryBrightnessProc>(kDevAssistSetBatteryBrightness)(scale, mode, level);
  }

  // A value of the backlight's key as another program reads it.
  std::optional<DWORD> Stored(const char16_t* name) {
    HKEY key = nullptr;
    // The value is nullopt when either the key or the value is absent. The tests use that to check
    // that nothing was written.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kBacklightKey, 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD value = 0;
    DWORD size = sizeof(value);
    // size goes in as the buffer's 4 bytes and comes back as the size actually read.
    const LONG read = RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS) return std::nullopt;
    return value;
  }
  void Store(const char16_t* name, DWORD value) {
    HKEY key = nullptr;
    // Creates the key if it is missing. A failing ASSERT here only returns from this helper, not
    // from the test.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kBacklightKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
  }
  // This polls with no wait. The event was created with auto-reset, so a successful check also
  // clears the signal.
  bool Signalled() { return WaitForSingleObject(changed_, 0) == WAIT_OBJECT_0; }

  std::unique_ptr<platform::testing::ScopedHostPaths> host_;
  std::unique_ptr<platform::testing::ScopedDeviceRoot> root_;
  HANDLE changed_ = nullptr;
  HMODULE module_ = nullptr;
};

// Ordinals 1 to 9 must all resolve, and 10 must not.
TEST_F(DevAssistTest, EveryOrdinalIsBound) {
  for (int ordinal = 1; ordinal <= 9; ++ordinal)
    EXPECT_NE(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
  EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(10)), nullptr);
}

TEST_F(DevAssistTest, LoadingCreatesTheBacklightKey) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kBacklightKey, 0, 0, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(DevAssistTest, BatteryBrightnessIsTheBatteryLuminanceLevelUnlessSwitchedOff) {
  // Luminance levels 0-3 are 100, 70, 45 and 20 %: register values 64, 45,
  // 29 and 13.
  const struct {
    std::optional<DWORD> luminance;  // nothing: none stored
    int value, level;
  } cases[] = {{std::nullopt, 45, 16}, {0, 64, 20}, {1, 45, 16}, {2, 29, 10}, {3, 13, 6}, {9, 45, 16}};
  for (const auto& c : cases) {
    if (c.luminance) Store(kBatteryLuminanceValue, *c.luminance);
    EXPECT_EQ(GetBattery(0), c.value) << c.luminance.value_or(99);
    EXPECT_EQ(GetBattery(1), c.level) << c.luminance.value_or(99);
  }
  // The switch at 1 leaves the stored luminance (9, the last case) in effect. The switch at 0
  // makes both scales read 0.
  Store(kOnOffValue, 1);
  EXPECT_EQ(GetBattery(0), 45);
  Store(kOnOffValue, 0);
  EXPECT_EQ(GetBattery(0), 0);
  EXPECT_EQ(GetBattery(1), 0);
}

// Store-only cases rescale the level to a percentage and store its luminance: level 10 at scale 1
// → register 32 → 50 % → luminance 2. Rejected calls change nothing. Applying calls store
// luminance 3, set the switch to 1, or to 0 for level 0, and signal the event. The AC luminance is
// never touched.
TEST_F(DevAssistTest, SettingBatteryBrightness) {
  const struct {
    DWORD scale, mode, level;
    BOOL result;
    DWORD luminance;  // the battery's luminance level afterwards
    DWORD onOff;
    bool signalled;
  } cases[] = {
      // Mode 1 stores the rescaled level (32, 50 %) without touching the
      // switch.
      {1, kDevAssistStoreOnly, 10, TRUE, 2, 7, false},
      {0, kDevAssistStoreOnly, 64, TRUE, 0, 7, false},
      // Beyond the register scale there is no brightness for it.
      {0, kDevAssistStoreOnly, 70, FALSE, 1, 7, false},
      {1, kDevAssistStoreOnly, 21, FALSE, 1, 7, false},
      // The applying mode takes register values 0-4 only.
      {1, 0, 10, FALSE, 1, 7, false},
      {0, 0, 5, FALSE, 1, 7, false},
      {0, 0, 0xFFFFFFFF, FALSE, 1, 7, false},
      {0, 0, 3, TRUE, 3, 1, true},
      {1, 2, 1, TRUE, 3, 1, true},
      {0, 0, 0, TRUE, 3, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " mode " << c.mode << " level " << c.level);
    // Every case starts from the same stored state (battery 1, AC 2, switch 7), so its
    // expectations do not depend on the case before it.
    Store(kBatteryLuminanceValue, 1);
    Store(kAcLuminanceValue, 2);
    Store(kOnOffValue, 7);
    // Cleared so that Signalled reports only this case's call.
    ResetEvent(changed_);
    EXPECT_EQ(SetBattery(c.scale, c.mode, c.level), c.result);
    EXPECT_EQ(Stored(kBatteryLuminanceValue), c.luminance);
    EXPECT_EQ(Stored(kAcLuminanceValue), 2u);
    EXPECT_EQ(Stored(kOnOffValue), c.onOff);
    EXPECT_EQ(Signalled(), c.signalled);
  }
}

TEST_F(DevAssistTest, ALightSwitchedOffReadsAsZeroAfterwards) {
  // Level 0 switches the light off, so the level reads 0. A later applying call with 4 switches it
  // back on at luminance 3: 20 % → register 13 → level 6.
  ASSERT_TRUE(SetBattery(0, 0, 0));
  EXPECT_EQ(GetBattery(1), 0);
  ASSERT_TRUE(SetBattery(0, 0, 4));
  EXPECT_EQ(GetBattery(0), 13);
  EXPECT_EQ(GetBattery(1), 6);
}

// What the library stores is what the device applies when the event is
// set: the level of the power source in use.
TEST_F(DevAssistTest, StoredBrightnessIsWhatTheDeviceApplies) {
  // A discharging battery and no mains supply make the battery the source in use, so the battery's
  // stored level is the one applied.
  host_->Write("sys/class/power_supply/BAT0/type", "Battery\n");
  host_->Write("sys/class/power_supply/BAT0/status", "Discharging\n");
  host_->Write("sys/class/power_supply/BAT0/capacity", "50\n");
  // Level 20 → register 64 → 100 % → luminance 0 → 100 %. Level 10 → 32 → 50 % → luminance 2,
  // which is applied as 45 %.
  ASSERT_TRUE(SetBattery(1, kDevAssistStoreOnly, 20));
  EXPECT_EQ(platform::WantedBacklightPercent(), 100u);
  ASSERT_TRUE(SetBattery(1, kDevAssistStoreOnly, 10));
  EXPECT_EQ(platform::WantedBacklightPercent(), 45u);
  // Once mains is online, the AC level is the one applied: level 6 → luminance 3 → 20 %.
  host_->Write("sys/class/power_supply/AC/type", "Mains\n");
  host_->Write("sys/class/power_supply/AC/online", "1\n");
  ASSERT_TRUE(Export<DASetAcBrightnessProc>(kDevAssistSetAcBrightness)(6));
  EXPECT_EQ(platform::WantedBacklightPercent(), 20u);
}

// Any nonzero argument is stored as 1, every set signals the event, and any nonzero stored value
// (here 5) reads as TRUE.
TEST_F(DevAssistTest, AutomaticBacklightIsStoredAndSignalled) {
  const auto get = Export<DAGetAutoBacklightProc>(kDevAssistGetAutoBacklight);
  const auto set = Export<DASetAutoBacklightProc>(kDevAssistSetAutoBacklight);
  EXPECT_FALSE(get());  // nothing stored
  const struct {
    DWORD on;
    DWORD stored;
  } cases[] = {{1, 1}, {0, 0}, {7, 1}};
  for (const auto& c : cases) {
    ResetEvent(changed_);
    EXPECT_TRUE(set(c.on)) << c.on;
    EXPECT_EQ(Stored(kAutoModeValue), c.stored) << c.on;
    EXPECT_TRUE(Signalled()) << c.on;
    EXPECT_EQ(get(), c.stored != 0 ? TRUE : FALSE) << c.on;
  }
  Store(kAutoModeValue, 5);
  EXPECT_TRUE(get());
}

TEST_F(DevAssistTest, AcBrightnessIsTheExternalPowerLuminanceLevel) {
  const auto get = Export<DAGetAcBrightnessProc>(kDevAssistGetAcBrightness);
  const auto set = Export<DASetAcBrightnessProc>(kDevAssistSetAcBrightness);
  // Readings are quantised to the four luminance levels: a set of 10 stores 2 and reads back 10,
  // while 0 reads 6 and 19 reads 20.
  EXPECT_EQ(get(), 20);  // nothing stored: the brightest
  const struct {
    DWORD level;
    DWORD luminance;
    int read;
  } cases[] = {{10, 2, 10}, {0, 3, 6}, {20, 0, 20}, {16, 1, 16}, {19, 0, 20}, {6, 3, 6}};
  for (const auto& c : cases) {
    EXPECT_TRUE(set(c.level)) << c.level;
    EXPECT_EQ(Stored(kAcLuminanceValue), c.luminance) << c.level;
    EXPECT_EQ(get(), c.read) << c.level;
  }
  // A level beyond 20 has no brightness; nothing changes.
  for (const DWORD level : {21u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(set(level)) << level;
    EXPECT_EQ(Stored(kAcLuminanceValue), 3u) << level;
  }
  EXPECT_FALSE(Stored(kBatteryLuminanceValue).has_value());
}

// An online or offline mains supply decides the answer whatever the caller assumes. With only a
// battery of unknown status, only an assumption of 1 gives TRUE, and 2 does not.
TEST_F(DevAssistTest, AcAdapterFollowsThePowerSourceOrTheCallersAssumption) {
  const auto present = Export<DAAcAdapterPresentProc>(kDevAssistAcAdapterPresent);
  const struct {
    const char* supply;  // "mains on", "mains off" or "battery of unknown state"
    DWORD assume;
    BOOL result;
  } cases[] = {
      {"mains on", 0, TRUE}, {"mains off", 1, FALSE}, {"unknown", 1, TRUE},
      {"unknown", 0, FALSE}, {"unknown", 2, FALSE},
  };
  for (const auto& c : cases) {
    // The power-supply folder is emptied before each case, so no supply left from an earlier case
    // is seen.
    std::filesystem::remove_all(host_->Paths().powerSupply);
    std::filesystem::create_directories(host_->Paths().powerSupply);
    const std::string supply = c.supply;
    if (supply == "unknown") {
      host_->Write("sys/class/power_supply/BAT0/type", "Battery\n");
      host_->Write("sys/class/power_supply/BAT0/status", "Unknown\n");
      host_->Write("sys/class/power_supply/BAT0/capacity", "50\n");
    } else {
      host_->Write("sys/class/power_supply/AC/type", "Mains\n");
      host_->Write("sys/class/power_supply/AC/online", supply == "mains on" ? "1\n" : "0\n");
    }
    EXPECT_EQ(present(c.assume), c.result) << c.supply << ", assuming " << c.assume;
  }
}

// Both exports fail and leave the caller's buffers as they were.
TEST_F(DevAssistTest, NoMakersInformationBlockAndNoExpansionPack) {
  char16_t model[64] = u"unchanged";
  EXPECT_FALSE(Export<DAGetModelProc>(kDevAssistGetModel)(model));
  EXPECT_EQ(std::u16string(model), u"unchanged");
  DWORD level = 1234;
  EXPECT_FALSE(Export<DAGetExpansionPackBatteryLevelProc>(kDevAssistGetExpansionPackBatteryLevel)(0, &level));
  EXPECT_EQ(level, 1234u);
}

}  // namespace
}  // namespace devassist
