// The memory-used and storage-card banks: their rules as tables, cards
// that come and go as real folders of a device root, the taps, and the
// pixels of the alternating memory cell.
#include <gtest/gtest.h>
#include <platform/Clock.h>
#include <platform/Gdi.h>
#include <platform/Memory.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CardFolders.h"
#include "GaugeletContext.h"
#include "MemoryBank.h"
#include "PictureLibraries.h"
#include "StorageCardBank.h"
#include "root/DeviceRoot.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"

namespace gaugelet {
namespace {

// Each UTF-16 unit is converted to one char, so only plain ASCII text comes through unchanged;
// every expected text below is ASCII.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Trace of {1, 3, 1, 67}: a third is free, so 66.7 % is used, rounded up to 67. A zero total, a
// total under the minimum (900 < 1024), and free above total (200 > 100) all give 0.
TEST(MemoryRules, UsedPercentIsRoundedUp) {
  struct {
    std::uint64_t free, total, minimum;
    int used;
  } cases[] = {
      {25, 100, 1, 75},                                   // a quarter free
      {1, 3, 1, 67},                                      // 100 - 33
      {0, 100, 1, 100},  {100, 100, 1, 0}, {0, 0, 1, 0},  // nothing to measure
      {5, 900, 1024, 0},                                  // program memory below 1 KB
      {200, 100, 1, 0},                                   // a reading taken while the numbers moved
  };
  // The free/total pair is streamed so that a failing row names its case.
  for (const auto& c : cases) EXPECT_EQ(UsedPercent(c.free, c.total, c.minimum), c.used) << c.free << "/" << c.total;
}

// Every text is padded with five spaces on each side, and the out-of-range 101 % gets ten.
// Dividing the KB by 1024 gives 9728 → 9.5 and 10445 → 10.2. The cases keep the tenth only while
// the whole megabytes stay at or under the second argument.
TEST(MemoryRules, Texts) {
  struct {
    std::u16string text;
    const char* expected;
  } cases[] = {
      {PercentText(75), "     75%     "},
      {PercentText(101), "          ?          "},
      {MegabytesText(9728, 9), "     9.5 MB     "},      // 9.5 MB of memory free
      {MegabytesText(10445, 9), "     10 MB     "},      // 10.2 MB
      {MegabytesText(61952, 99), "     60.5 MB     "},   // a card's 60.5 MB
      {MegabytesText(122880, 99), "     120 MB     "},   // and 120 MB
      {MegabytesText(102399, 99), "     99.9 MB     "},  // tenths are truncated
      {MegabytesText(0, 99), "     0.0 MB     "},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(c.text), c.expected);
}

// The cases expect a case-blind match of "network" at the start of the name, so "networked"
// matches. "Net" is too short to match.
TEST(CardRules, NetworkFoldersAreNoCards) {
  EXPECT_TRUE(IsNetworkFolder(u"Network"));
  EXPECT_TRUE(IsNetworkFolder(u"NETWORK share"));
  EXPECT_TRUE(IsNetworkFolder(u"networked"));
  EXPECT_FALSE(IsNetworkFolder(u"Storage Card"));
  EXPECT_FALSE(IsNetworkFolder(u"Net"));
}

TEST(CardRules, TheIconTableRemembersCardsBySize) {
  CardIconTable table = GaugeletValues::DefaultCardIcons();
  // last starts at 9, so the first new card advances it to entry 0. The later steps show ten
  // entries before the index wraps.
  DWORD last = 9;
  bool added = false;
  EXPECT_EQ(CardIcon(table, last, 1000, u"Storage Card", added), 4);
  EXPECT_TRUE(added);
  EXPECT_EQ(last, 0u);  // the first new card goes to entry 0
  // An entry's first two bytes hold the card size, low byte first, so entry 0 reads back as 1000.
  EXPECT_EQ(table[0] | table[1] << 8, 1000);
  // "Storage Card" gets the default icon 4 and "Built-in Storage" gets 0; the size alone finds the
  // entry, whatever the name.
  EXPECT_EQ(CardIcon(table, last, 2000, u"Built-in Storage", added), 0);
  EXPECT_EQ(last, 1u);
  // A second card of the same size shares the entry.
  EXPECT_EQ(CardIcon(table, last, 1000, u"Storage Card2", added), 4);
  EXPECT_FALSE(added);
  // A user's choice of icon is kept.
  table[4] = 9;
  EXPECT_EQ(CardIcon(table, last, 1000, u"Storage Card", added), 9);
  // Nine more sizes fill the table; the eleventh overwrites the oldest.
  for (DWORD size = 3000; size <= 10000; size += 1000) CardIcon(table, last, size, u"Storage Card", added);
  EXPECT_EQ(last, 9u);
  EXPECT_EQ(CardIcon(table, last, 11000, u"Storage Card", added), 4);
  EXPECT_EQ(last, 0u);
  // Only 16 bits of the size are stored; 11000 fits, so the mask changes nothing here.
  EXPECT_EQ(table[0] | table[1] << 8, 11000 & 0xFFFF);
  // The comma operator makes the call first and then yields the added flag it set. Size 1000 lost
  // its entry to 11000.
  EXPECT_TRUE((CardIcon(table, last, 1000, u"Storage Card", added), added));  // forgotten
}

// Two cards as host folders of a device root, on the manual clock.
class CardBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A silent player keeps the banks' sampling from playing sounds.
    root_ =
        std::make_unique<platform::testing::ScopedDeviceRoot>((cards_.Config() + "[sound]\nplayer = none\n").c_str());
    std::filesystem::copy_file(NOTE_PRJ_MODULE, root_->Path() / "Windows" / "Note_prj.dll",
                               std::filesystem::copy_options::overwrite_existing);
    testing::InstallPictureLibraries();
    // The clock starts 20000 ms in, past the first ten seconds in which the banks read nothing.
    clock_ = std::make_unique<platform::testing::ScopedManualClock>(platform::FileTimeOf(2026, 5, 1), 20000);
    // The device root, libraries and clock must exist before Attach, because the context and its
    // banks read them.
    GaugeletContext::Attach(nullptr);
    // The cast relies on BankOf returning the storage-card bank for kStorageCard.
    bank_ = static_cast<StorageCardBank*>(GaugeletContext::Current().BankOf(BankKind::kStorageCard, nullptr));
    ASSERT_NE(bank_, nullptr);
  }
  void TearDown() override {
    // Detach runs first so that no bank outlives the clock and root it reads.
    GaugeletContext::Detach();
    clock_.reset();
    root_.reset();
  }
  SlotSettings Slot(int slot) {
    // The slot is copied under the settings lock, giving the test a whole slot and not one being
    // written.
    std::lock_guard guard(GaugeletContext::Current().Settings().Lock());
    return GaugeletContext::Current().Settings().values.slots[slot];
  }

  testing::TwoCardFolders cards_;
  std::unique_ptr<platform::testing::ScopedDeviceRoot> root_;
  std::unique_ptr<platform::testing::ScopedManualClock> clock_;
  StorageCardBank* bank_ = nullptr;
};

TEST_F(CardBankTest, EveryCardIsReadAndTheBankFollowsACardThatGoes) {
  // Marking this process as the one running the item lets it save new icon entries. The next test
  // leaves this out and expects no save.
  GaugeletContext::Current().SetRunsItem(true);
  EXPECT_EQ(bank_->Sample(), 1);
  CardReading reading = bank_->Current();
  ASSERT_EQ(reading.count, 2);
  EXPECT_EQ(reading.records[0].name, u"Storage Card");
  EXPECT_EQ(reading.records[1].name, u"Storage Card2");
  EXPECT_GT(reading.records[0].totalKb, 0u);
  EXPECT_TRUE(reading.records[0].HasCard());
  EXPECT_EQ(reading.records[0].icon, 4);
  // Records past count hold no card, and their freeKb is -1.
  EXPECT_FALSE(reading.records[2].HasCard());
  EXPECT_EQ(reading.records[2].freeKb, -1);
  {
    // Both cards are on one host volume: one entry, saved.
    GaugeletSettings stored;
    ASSERT_TRUE(stored.Open());
    stored.Load();
    // Both folders report the same host volume size, so the second card reuses entry 0.
    EXPECT_EQ(stored.values.lastCardIcon, 0u);
  }
  EXPECT_EQ(bank_->Sample(), 0);  // nothing changed

  std::filesystem::remove_all(cards_ / "a");
  // The loss of a card counts as a change.
  EXPECT_EQ(bank_->Sample(), 1);
  reading = bank_->Current();
  EXPECT_EQ(reading.count, 1);
  EXPECT_EQ(reading.records[0].name, u"Storage Card");  // the second card took the first name
  EXPECT_EQ(reading.records[0].previousUsed, bank_->Current().records[0].used);
  std::filesystem::remove_all(cards_ / "b");
  EXPECT_EQ(bank_->Sample(), 1);
  EXPECT_EQ(bank_->Current().count, 0);
  EXPECT_FALSE(bank_->Current().records[0].HasCard());
}

// Another process that reads the cards (the hub's store view) keeps a new
// card's icon entry to itself.
TEST_F(CardBankTest, OnlyTheItemsProcessRecordsNewCards) {
  EXPECT_EQ(bank_->Sample(), 1);
  EXPECT_EQ(bank_->Current().records[0].icon, 4);
  GaugeletSettings stored;
  ASSERT_TRUE(stored.Open());
  stored.Load();
  // The icon is still found (4 above), but the stored index stays at its default 9.
  EXPECT_EQ(stored.values.lastCardIcon, 9u);
}

TEST_F(CardBankTest, TappingTheIconStepsThroughTheCards) {
  bank_->Sample();
  // Slot 0 starts with cycling on.
  ASSERT_EQ(Slot(0).cycleCards, 1u);
  // (5, 5) falls on the icon of a small cell. The taps go: stop on record 0, step to 1, then step
  // past the last of the two cards, which resumes cycling from 0.
  bank_->TapAt(5, 5, 0, kSmall);  // stop cycling on the first card
  EXPECT_EQ(Slot(0).cycleCards, 0u);
  EXPECT_EQ(bank_->ShownRecord(0), 0);
  bank_->TapAt(5, 5, 0, kSmall);
  EXPECT_EQ(bank_->ShownRecord(0), 1);
  bank_->TapAt(5, 5, 0, kSmall);  // past the last: cycle again
  EXPECT_EQ(Slot(0).cycleCards, 1u);
  EXPECT_EQ(bank_->ShownRecord(0), 0);
  // A tap at the bottom sets cardText, and a freshly loaded settings object shows both values
  // saved.
  bank_->TapBottom(0);
  EXPECT_EQ(Slot(0).cardText, 1u);
  GaugeletSettings stored;
  ASSERT_TRUE(stored.Open());
  stored.Load();
  EXPECT_EQ(stored.values.slots[0].cardText, 1u);
  EXPECT_EQ(stored.values.slots[0].cycleCards, 1u);
}

TEST_F(CardBankTest, ACyclingCellShowsTheNextCardEveryFiveSeconds) {
  bank_->Sample();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is larger than the 49 × 34 cell, so nothing is drawn off its edge.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 50);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DrawArgs args;
  args.dc = dc;
  args.cell = RECT{0, 0, 49, 34};
  args.font = GaugeletContext::Current().NormalFont();
  args.slot = 0;
  bank_->Draw(args);
  EXPECT_EQ(bank_->ShownRecord(0), 0);
  (*clock_)->Advance(5001);
  bank_->Draw(args);
  EXPECT_EQ(bank_->ShownRecord(0), 1);
  (*clock_)->Advance(5001);
  bank_->Draw(args);
  EXPECT_EQ(bank_->ShownRecord(0), 0);
  // The old bitmap goes back into the DC before the test bitmap is deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// The memory bank over the host's real memory.
class MemoryBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::InstallPictureLibraries();
    GaugeletContext::Attach(nullptr);
    bank_ = static_cast<MemoryBank*>(GaugeletContext::Current().BankOf(BankKind::kMemoryUsed, nullptr));
    ASSERT_NE(bank_, nullptr);
  }
  void TearDown() override { GaugeletContext::Detach(); }
  SlotSettings Slot(int slot) {
    std::lock_guard guard(GaugeletContext::Current().Settings().Lock());
    return GaugeletContext::Current().Settings().values.slots[slot];
  }

  // These members are built before SetUp runs, so the root exists when the libraries are
  // installed. They are destroyed after TearDown's Detach.
  platform::testing::ScopedDeviceRoot root_{"[sound]\nplayer = none\n"};
  // This clock starts at 0 ms, inside the first ten seconds.
  platform::testing::ScopedManualClock clock_{platform::FileTimeOf(2026, 5, 1), 0};
  MemoryBank* bank_ = nullptr;
};

TEST_F(MemoryBankTest, ReadsTheDevicesMemoryAfterTheFirstTenSeconds) {
  // Before ten seconds, Sample reports no change and Current stays default-built.
  EXPECT_EQ(bank_->Sample(), 0);
  EXPECT_EQ(bank_->Current(), MemoryReading{});
  clock_->Advance(10000);
  EXPECT_EQ(bank_->Sample(), 1);
  const MemoryReading reading = bank_->Current();
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  // Program memory comes from the same status call, in KB.
  EXPECT_EQ(reading.programTotalKb, status.dwTotalPhys / 1024);
  EXPECT_GT(reading.programUsed, 0);
  EXPECT_LE(reading.programUsed, 100);
  EXPECT_GT(reading.storageTotalKb, 0u);
  EXPECT_EQ(reading.storageUsed, UsedPercent(reading.storageFreeKb, reading.storageTotalKb, 1));
}

TEST_F(MemoryBankTest, TapsCycleTheSourceAndToggleTheText) {
  // Slot 1 starts on source 2. Taps step 2 → 0 → 1 → 2 → 0, wrapping after 2.
  ASSERT_EQ(Slot(1).memorySource, 2u);
  for (DWORD expected : {0u, 1u, 2u, 0u}) {
    bank_->TapAt(5, 5, 1, kSmall);
    EXPECT_EQ(Slot(1).memorySource, expected);
  }
  // TapBottom toggles memoryText between 0 and 1.
  bank_->TapBottom(1);
  EXPECT_EQ(Slot(1).memoryText, 1u);
  bank_->TapBottom(1);
  EXPECT_EQ(Slot(1).memoryText, 0u);
  GaugeletSettings stored;
  ASSERT_TRUE(stored.Open());
  stored.Load();
  EXPECT_EQ(stored.values.slots[1].memoryText, 0u);
  EXPECT_EQ(stored.values.slots[1].memorySource, 0u);
}

// The alternating cell shows program memory for 5 s, then storage memory,
// then program memory again.
TEST_F(MemoryBankTest, AnAlternatingCellSwapsItsIconEveryFiveSeconds) {
  clock_->Advance(10000);
  bank_->Sample();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 50);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The lambda clears to white, draws a big cell, and samples the area at x 8–39, y 2–27 that
  // holds the icon.
  auto iconPixels = [&] {
    RECT all{0, 0, 60, 50};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawArgs args;
    args.dc = dc;
    args.cell = RECT{0, 0, 49, 43};
    args.font = GaugeletContext::Current().NormalFont();
    args.size = kBig;
    args.slot = 0;
    bank_->Draw(args);
    std::vector<COLORREF> pixels;

    for (int y = 2; y < 28; ++y)
      for (int x = 8; x < 40; ++x) pixels.push_back(GetPixel(dc, x, y));
    return pixels;
  };
  // A paint more than 10 s into a cycle starts the next one.
  clock_->Advance(10001);
  // This paint starts the cycle, and its pixels are discarded; the next one, still within the
  // program phase, is kept.
  iconPixels();
  const auto program = iconPixels();
  clock_->Advance(5001);
  const auto storage = iconPixels();
  // This brings the time since the cycle began to 10002 ms, so the next paint restarts the cycle
  // once more.
  clock_->Advance(5001);
  EXPECT_EQ(iconPixels(), storage);  // shown once more as the cycle restarts
  const auto programAgain = iconPixels();
  EXPECT_NE(program, storage);
  EXPECT_EQ(program, programAgain);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST(UsedMeter, TheFillIsAsLongAsTheUsedShareAndRedWhenLittleIsLeft) {
  platform::testing::ScopedDeviceRoot root;
  testing::InstallPictureLibraries();
  GaugeletContext::Attach(nullptr);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 12);
  HGDIOBJ old = SelectObject(dc, bitmap);
  MeterImages& meters = GaugeletContext::Current().Meters();
  meters.Load(dc, GaugeletContext::Current().Pictures());
  ASSERT_NE(meters.barHSmall.GetImageDC(), nullptr);
  // The horizontal bar image stacks three colour bands, each a third of its height.
  const int bandHeight = meters.barHSmall.height / 3;
  int band = 0;
  // filled counts the columns, starting 2 pixels in, whose mid-band pixel matches the same point
  // of the chosen band in the image.
  auto filled = [&](int used) {
    RECT all{0, 0, 40, 12};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawUsedMeter(dc, meters, 0, 0, used, false);
    int count = 0;
    for (int x = 2; x < 2 + meters.barHSmall.width; ++x)
      if (GetPixel(dc, x, 2 + bandHeight / 2) ==
          GetPixel(meters.barHSmall.GetImageDC(), x - 2, band * bandHeight + bandHeight / 2))
        ++count;
    return count;
  };
  // Bands: 0 red, 1 amber, 2 green, by the space left.
  band = 0;
  // 100 % used leaves nothing, so the fill is red across its full width; at 50 % the fill is not
  // red.
  EXPECT_EQ(filled(100), meters.barHSmall.width);
  EXPECT_EQ(filled(50), 0);
  band = 1;
  // At 50 % used the fill is amber and half the width. At 20 % it is green and one fifth, and 0 %
  // shows no fill.
  EXPECT_EQ(filled(50), meters.barHSmall.width / 2);
  band = 2;
  EXPECT_EQ(filled(20), meters.barHSmall.width / 5);
  EXPECT_EQ(filled(0), 0);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  GaugeletContext::Detach();
}

}  // namespace
}  // namespace gaugelet
