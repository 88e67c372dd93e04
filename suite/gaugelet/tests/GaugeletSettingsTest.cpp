// The settings store on the real registry of a scratch device root.
#include <gtest/gtest.h>
#include <platform/Registry.h>

#include <string>
#include <vector>

#include "GaugeletSettings.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace gaugelet {
namespace {

// Each test gets a fresh scratch device root from root_, and SetUp opens the settings key on it
// through key_. The helpers write values of a chosen type straight into that key and read back the
// exact type and bytes that the settings code left there.
class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD disposition = 0;
    // root_ is a member, so it is built before SetUp runs. The key is therefore created or opened
    // inside the scratch root, and a failure here stops the test before any settings code runs.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key_, &disposition),
              ERROR_SUCCESS);
  }
  // Only the handle is closed here; the stored values go away with root_ when the fixture is
  // destroyed after TearDown.
  void TearDown() override { RegCloseKey(key_); }

  void PutDword(const char16_t* name, DWORD value) {
    RegSetValueEx(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  }
  // The bytes go in exactly as given, under any registry type, so tests can plant values of the
  // wrong type or wrong length.
  void PutRaw(const char16_t* name, DWORD type, std::vector<BYTE> bytes) {
    RegSetValueEx(key_, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  // The stored value's type and bytes; type 0 when missing.
  std::pair<DWORD, std::vector<BYTE>> Stored(const char16_t* name) {
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and only learns the type and size. A missing value fails
    // here and comes back as type 0 with no bytes.
    if (RegQueryValueEx(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {0, {}};
    std::vector<BYTE> bytes(size);
    RegQueryValueEx(key_, name, nullptr, &type, bytes.data(), &size);
    return {type, bytes};
  }
  std::optional<DWORD> StoredDword(const char16_t* name) {
    auto [type, bytes] = Stored(name);
    // Anything that is not a 4-byte REG_DWORD reads as nullopt. A string such as the BS planted as
    // REG_SZ, or a missing value, therefore compares unequal to any number.
    if (type != REG_DWORD || bytes.size() != 4) return std::nullopt;
    // The bytes are assembled little-endian, so {2, 0, 0, 0} gives 2. The top byte is widened to
    // DWORD before its 24-bit shift so that shift is done unsigned rather than in int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24;
  }

  platform::testing::ScopedDeviceRoot root_;
  HKEY key_ = nullptr;
};

TEST(SlotNames, SlotOneHasNoDigitExceptForTheKinds) {
  EXPECT_EQ(SlotValueName(u"BD", 0), u"BD0");
  EXPECT_EQ(SlotValueName(u"BD", 1), u"BD");
  EXPECT_EQ(SlotValueName(u"CFN", 1), u"CFN");
  EXPECT_EQ(SlotValueName(u"CC", 5), u"CC5");
}

TEST_F(SettingsStore, AFreshDeviceHasTheDefaults) {
  GaugeletSettings settings(240);
  ASSERT_TRUE(settings.Open());
  settings.Load();
  const GaugeletValues& v = settings.values;
  EXPECT_EQ(v.slots[0].kind, static_cast<DWORD>(BankKind::kBattery));
  EXPECT_EQ(v.slots[1].kind, static_cast<DWORD>(BankKind::kMemoryUsed));
  EXPECT_EQ(v.slots[2].kind, static_cast<DWORD>(BankKind::kNetworkMonitor));
  EXPECT_EQ(v.slots[3].kind, static_cast<DWORD>(BankKind::kTimeZone));
  EXPECT_EQ(v.slots[4].kind, 0u);
  EXPECT_EQ(settings.Size(), kSmall);
  EXPECT_EQ(v.batteryWarnPercent, 25u);
  EXPECT_EQ(v.speakBatteryLow, 1u);
  EXPECT_EQ(v.titleBatteryX, 183u);
  EXPECT_EQ(v.titleMemoryX, 173u);
  EXPECT_EQ(v.dischargeRate, (RateStats{144, 1, 144}));
  EXPECT_EQ(v.installDir, u"\\Program Files\\Quillon\\Voltina");
  EXPECT_EQ(settings.UpdateSeconds(), 1u);
}

TEST_F(SettingsStore, SaveWritesEveryOptionSlotOneWithoutDigitAndEndsWithUpdated) {
  GaugeletSettings settings(240);
  ASSERT_TRUE(settings.Open());
  settings.values.slots[1].batteryDisplay = 2;
  settings.values.slots[1].kind = static_cast<DWORD>(BankKind::kBacklight);
  settings.values.slots[5].cycleCards = 0;
  settings.values.deviceName = u"eth0";
  settings.Save();
  EXPECT_EQ(StoredDword(u"BD"), 2u);
  // Slot 1's kind keeps its digit, unlike BD and CC, and the test expects kBacklight to be stored
  // as 4.
  EXPECT_EQ(StoredDword(u"D1"), 4u);
  EXPECT_EQ(StoredDword(u"CC5"), 0u);
  EXPECT_EQ(StoredDword(u"BD1"), std::nullopt);
  // DeviceName and SCI are stored at a fixed byte size whatever the length of the text, here 260
  // and 80 bytes.
  EXPECT_EQ(Stored(u"DeviceName").second.size(), 260u);
  EXPECT_EQ(Stored(u"SCI").second.size(), 80u);
  EXPECT_EQ(StoredDword(u"Updated"), 1u);
  // The rates and the time on battery are saved on their own.
  EXPECT_EQ(Stored(u"BL").first, 0u);
  EXPECT_EQ(Stored(u"SE").first, 0u);

  // ConsumeUpdated reports a save once and then clears the flag, so the second call is false.
  EXPECT_TRUE(settings.ConsumeUpdated());
  EXPECT_FALSE(settings.ConsumeUpdated());

  GaugeletSettings again(240);
  again.Open();
  again.Load();
  // A second instance reading the same key must rebuild every value that was saved, field by
  // field.
  EXPECT_EQ(again.values, settings.values);
}

TEST_F(SettingsStore, RatesAndTimeOnBatteryRoundTrip) {
  GaugeletSettings settings(240);
  settings.Open();
  settings.values.dischargeRate = {200, 7, 180};
  settings.values.secondsOnBattery = 3600;
  settings.SaveRates();
  settings.SaveElapsed();
  // The rate is stored as three little-endian DWORDs, 12 bytes in all, in the order the braces
  // list them.
  EXPECT_EQ(Stored(u"BL").second, (std::vector<BYTE>{200, 0, 0, 0, 7, 0, 0, 0, 180, 0, 0, 0}));
  GaugeletSettings again(240);
  again.Open();
  again.Load();
  EXPECT_EQ(again.values.dischargeRate, (RateStats{200, 7, 180}));
  EXPECT_EQ(again.values.secondsOnBattery, 3600u);
}

TEST_F(SettingsStore, SizesAboveSmallReadAsTinyAndLoadForcesTheNextHeightReport) {
  PutDword(u"BS", 5);
  GaugeletSettings settings(240);
  settings.Open();
  // Setting kBig before Load shows that Load records the size held before it as the last reported
  // height. With kTiny loaded, the two differ and the next height report cannot be skipped.
  settings.values.bankSize = kBig;
  settings.Load();
  EXPECT_EQ(settings.Size(), kTiny);
  EXPECT_EQ(settings.lastReportedHeight, static_cast<DWORD>(kBig));
}

TEST_F(SettingsStore, UnreadableValuesReadAsDefaultsAndStayAsStoredUntilChanged) {
  PutRaw(u"BL", REG_BINARY, {1, 2, 3, 4, 5});                  // five bytes, not twelve
  PutRaw(u"BS", REG_SZ, {u'2', 0, 0, 0});                      // a string
  PutDword(u"D0", 99);                                         // no such kind
  PutRaw(u"DeviceName", REG_SZ, std::vector<BYTE>(600, 'a'));  // too long
  GaugeletSettings settings(240);
  settings.Open();
  settings.Load();
  EXPECT_EQ(settings.values.dischargeRate, (RateStats{144, 1, 144}));
  EXPECT_EQ(settings.Size(), kSmall);
  EXPECT_EQ(settings.values.slots[0].kind, static_cast<DWORD>(BankKind::kBattery));
  EXPECT_EQ(settings.values.deviceName, u"");

  // A save of other options leaves the unreadable values as they are.
  settings.values.speakCardLow = 0;
  settings.Save();
  settings.SaveRates();
  // None of the unreadable values were changed in memory, so Save and SaveRates leave their stored
  // type and length alone.
  EXPECT_EQ(Stored(u"BS").first, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(StoredDword(u"D0"), 99u);
  EXPECT_EQ(Stored(u"DeviceName").second.size(), 600u);
  EXPECT_EQ(StoredDword(u"VSL"), 0u);
  EXPECT_EQ(Stored(u"BL").second.size(), 5u);

  // Once the owner picks a value it is written.
  settings.values.bankSize = kTiny;
  settings.values.dischargeRate = {150, 2, 160};
  settings.Save();
  settings.SaveRates();
  // Once bankSize is assigned, Save writes it as a DWORD again (kTiny stores as 2); D0 keeps 99
  // because slot 0's kind was never assigned.
  EXPECT_EQ(StoredDword(u"BS"), 2u);
  EXPECT_EQ(Stored(u"BL").second.size(), 12u);
  EXPECT_EQ(StoredDword(u"D0"), 99u);
}

TEST_F(SettingsStore, TheUndecidedKindOfSlotTwoIsKept) {
  PutDword(u"D2", kKindUndecided);
  GaugeletSettings settings(240);
  settings.Open();
  settings.Load();
  // kKindUndecided is kept as read for slot 2 rather than being replaced by that slot's default
  // kind.
  EXPECT_EQ(settings.values.slots[2].kind, kKindUndecided);
}

TEST_F(SettingsStore, GraphZoomsOutsideTheEightSpansReadAsTheShortest) {
  PutDword(u"GBS", 8);
  PutDword(u"GMS", 7);
  PutDword(u"GNS", 0xFFFFFFFF);
  GaugeletSettings settings(240);
  ASSERT_TRUE(settings.Open());
  settings.Load();
  // Zooms run from 0 to 7; 8 and 0xFFFFFFFF fall outside that range and read as 0, while 7 is
  // kept.
  EXPECT_EQ(settings.values.batteryGraphZoom, 0u);
  EXPECT_EQ(settings.values.memoryGraphZoom, 7u);
  EXPECT_EQ(settings.values.networkGraphZoom, 0u);
}

TEST_F(SettingsStore, SavingTheGraphZoomsWritesThemAloneAndFlagsTheUpdate) {
  GaugeletSettings settings(240);
  ASSERT_TRUE(settings.Open());
  settings.Load();
  settings.values.batteryGraphZoom = 3;
  settings.values.memoryGraphZoom = 5;
  settings.values.networkGraphZoom = 7;
  // Another option changed in memory is not this save's to write.
  settings.values.bankSize = kBig;
  settings.SaveGraphZooms();
  EXPECT_EQ(StoredDword(u"GBS"), 3u);
  EXPECT_EQ(StoredDword(u"GMS"), 5u);
  EXPECT_EQ(StoredDword(u"GNS"), 7u);
  // BS was changed in memory but stays absent from the key, which shows SaveGraphZooms writes only
  // the three zooms and Updated.
  EXPECT_EQ(StoredDword(u"BS"), std::nullopt);
  EXPECT_EQ(StoredDword(u"Updated"), 1u);
}

}  // namespace
}  // namespace gaugelet
