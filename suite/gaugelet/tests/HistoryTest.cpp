// The history logs: the ring's file layout, the slots a step fills, the
// store's throttled whole-file writes and its change-driven reads, and the
// battery bank logging a scripted discharge on the manual clock.
#include <gtest/gtest.h>
#include <platform/Clock.h>
#include <platform/Files.h>
#include <platform/Handles.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BatteryBank.h"
#include "GaugeletContext.h"
#include "GraphStore.h"
#include "PictureLibraries.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"

namespace gaugelet {
namespace {

// Builds a file image of any length filled with 7, with wrapped and index as little-endian 32-bit
// words in the first 8 bytes. For example, RingFile(1, 0x1234) starts 01 00 00 00 34 12 00 00.
// Images shorter than 8 bytes stay all 7s.
std::vector<std::uint8_t> RingFile(std::uint32_t wrapped, std::uint32_t index, std::size_t length = kHistoryFileBytes) {
  std::vector<std::uint8_t> bytes(length, 7);
  for (int i = 0; i < 4 && length >= 8; ++i) {
    bytes[i] = static_cast<std::uint8_t>(wrapped >> (8 * i));
    bytes[4 + i] = static_cast<std::uint8_t>(index >> (8 * i));
  }
  return bytes;
}

TEST(HistoryRing, IsLittleEndianWrappedIndexAndSamples) {
  HistoryRing ring;
  ring.wrapped = 1;
  ring.index = 0x1234;
  ring.samples[0] = 9;
  ring.samples[kHistorySlots - 1] = 100;
  const auto bytes = ring.Bytes();
  // 5768 bytes is the 8-byte header plus one byte for each of the 5760 slots.
  ASSERT_EQ(bytes.size(), 5768u);
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 9)),
            (std::vector<std::uint8_t>{1, 0, 0, 0, 0x34, 0x12, 0, 0, 9}));
  EXPECT_EQ(bytes.back(), 100);
  EXPECT_EQ(HistoryRing::Parse(bytes), ring);
}

TEST(HistoryRing, AnythingElseIsNotARing) {
  struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool ring;
  } cases[] = {
      {"a ring", RingFile(0, 5759), true},
      {"wrapped", RingFile(1, 0), true},
      {"one byte short", RingFile(0, 3, kHistoryFileBytes - 1), false},
      {"one byte long", RingFile(0, 3, kHistoryFileBytes + 1), false},
      {"empty", {}, false},
      {"index past the end", RingFile(0, 5760), false},
      {"negative index", RingFile(0, 0xFFFFFFFF), false},
      {"wrapped flag 2", RingFile(2, 3), false},
  };
  // Parse accepts only the exact file length, a wrapped word of 0 or 1, and an index below 5760.
  // 0xFFFFFFFF read unsigned is past the end.
  for (const auto& c : cases) EXPECT_EQ(HistoryRing::Parse(c.bytes).has_value(), c.ring) << c.what;
}

TEST(HistoryRing, OldestFirst) {
  HistoryRing fresh;
  fresh.index = 3;
  // Before the ring wraps, the count is index + 1 and SlotOf is the identity.
  EXPECT_EQ(fresh.Count(), 4);
  EXPECT_EQ(fresh.SlotOf(0), 0);
  EXPECT_EQ(fresh.SlotOf(3), 3);
  HistoryRing wrapped;
  wrapped.wrapped = 1;
  wrapped.index = 10;
  EXPECT_EQ(wrapped.Count(), kHistorySlots);
  // Once wrapped, the oldest slot follows the index, so SlotOf(i) is (index + 1 + i) mod 5760.
  // With index 10, i = 0 gives 11, i = 5748 gives 5759, and i = 5759 gives 10.
  EXPECT_EQ(wrapped.SlotOf(0), 11);
  EXPECT_EQ(wrapped.SlotOf(kHistorySlots - 12), kHistorySlots - 1);
  EXPECT_EQ(wrapped.SlotOf(kHistorySlots - 1), 10);
}

TEST(HistorySteps, SlotsDue) {
  struct {
    DWORD elapsed;
    int index;
    int n;
  } cases[] = {
      {15000, 0, 0},  // not past the first slot yet
      {15001, 0, 1}, {29999, 0, 1}, {30000, 0, 2}, {45000, 1, 2}, {90000, 0, 6}, {44999, 1, 1},
  };
  // Slots are 15000 ms apart. 15000 ms still counts none while 30000 counts two, and a later index
  // lowers the count: at index 1, 45000 gives two and 44999 gives one.
  for (const auto& c : cases) EXPECT_EQ(SlotsDueAt(c.elapsed, c.index).n, c.n) << c.elapsed << " " << c.index;
}

TEST(HistorySteps, AStepInterpolatesTheSlotsItMissed) {
  HistoryRecorder recorder;
  recorder.Start(1000);
  EXPECT_FALSE(recorder.Step(1000 + 29999, 0, 100));
  // 90 s on: t = 6, five slots between 0 and 100.
  EXPECT_TRUE(recorder.Step(1000 + 90000, 0, 100));
  EXPECT_EQ(recorder.Ring().index, 5);
  // The filled slots rise in even steps toward 100, each 100 * k / 6 rounded down; k = 1 gives 16
  // and k = 5 gives 83.
  EXPECT_EQ((std::vector<int>(recorder.Ring().samples.begin(), recorder.Ring().samples.begin() + 6)),
            (std::vector<int>{0, 16, 33, 50, 66, 83}));
}

TEST(HistorySteps, StepsEverySecondAdvanceASlotEvery15SecondsOneBehind) {
  HistoryRecorder recorder;
  recorder.Start(0);
  for (DWORD second = 1; second <= 3600; ++second) recorder.Step(second * 1000, 42, 42);
  // An hour of one-second steps passes 240 slot times, but the index trails one behind at 239. The
  // next due tick is the end of slot 241.
  EXPECT_EQ(recorder.Ring().index, 239);
  EXPECT_EQ(recorder.Ring().samples[0], 0);  // slot 0 is never written
  EXPECT_EQ(recorder.Ring().samples[1], 42);
  EXPECT_EQ(recorder.Ring().samples[239], 42);
  EXPECT_EQ(recorder.Ring().samples[240], 0);
  EXPECT_EQ(recorder.DueTick(), 241u * 15000);
}

TEST(HistorySteps, TheIndexWrapsAfter5760SlotsAndTheTimeBaseRestarts) {
  HistoryRecorder recorder;
  recorder.Start(0);
  const DWORD tick = (kHistorySlots + 2) * 15000u;
  // A single step past the end wraps the ring: the index starts again at 1 with slot 0 filled, and
  // the next due time is counted from this step's tick.
  EXPECT_TRUE(recorder.Step(tick, 10, 10));
  EXPECT_EQ(recorder.Ring().wrapped, 1);
  EXPECT_EQ(recorder.Ring().index, 1);
  EXPECT_EQ(recorder.Ring().samples[0], 10);
  EXPECT_EQ(recorder.DueTick(), tick + 3 * 15000u);
}

// A store on a device root, on the manual clock.
class GraphStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_.Path() / "Logs");
    // Open counts as a write, so this store's first Write within ten seconds is refused.
    store_.Open(kPath);
  }
  std::filesystem::path Host() const { return root_.Path() / "Logs" / "LogBatt.dat"; }
  void Plant(const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(Host(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  static HistoryRing RingOf(int index, std::uint8_t value) {
    HistoryRing ring;
    ring.index = index;
    ring.samples[index] = value;
    return ring;
  }

  static constexpr char16_t kPath[] = u"\\Logs\\LogBatt.dat";
  platform::testing::ScopedDeviceRoot root_;
  // The clock starts a minute before midnight so the ten-second throttle is checked across a
  // change of day.
  platform::testing::ScopedManualClock clock_{platform::FileTimeOf(2026, 3, 1, 23, 59)};
  CNibGraphStore store_;
};

TEST_F(GraphStoreTest, WritesAtMostEveryTenSecondsOfSystemTime) {
  EXPECT_FALSE(store_.Write(RingOf(1, 50)));  // Open counts as a write
  clock_->Advance(10000);
  EXPECT_TRUE(store_.Write(RingOf(1, 50)));
  clock_->Advance(9999);
  EXPECT_FALSE(store_.Write(RingOf(2, 60)));
  // 12 s after a write made just before midnight.
  clock_->Advance(2001);
  // 9999 ms plus 2001 ms is 12 s since the last successful write, past the ten-second gap, so this
  // write goes through.
  EXPECT_TRUE(store_.Write(RingOf(2, 60)));
  HistoryRing read;
  CNibGraphStore reader;
  reader.Open(kPath);
  ASSERT_EQ(reader.GetData(read), 1);
  EXPECT_EQ(read, RingOf(2, 60));
  // The file was replaced whole: nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_.Path() / "Logs"), {}), 1);
}

TEST_F(GraphStoreTest, ReadsOnlyWhenTheFileChanged) {
  CNibGraphStore reader;
  HistoryRing read = RingOf(3, 3);
  // GetData returns 0 when there is nothing new: not opened, no file, or no change since the last
  // read. It returns 1 when it has filled read.
  EXPECT_EQ(reader.GetData(read), 0);  // not opened
  reader.Open(kPath);
  EXPECT_EQ(reader.GetData(read), 0);  // no file yet
  clock_->Advance(10000);
  ASSERT_TRUE(store_.Write(RingOf(4, 40)));
  EXPECT_EQ(reader.GetData(read), 1);
  EXPECT_EQ(read, RingOf(4, 40));
  EXPECT_EQ(reader.GetData(read), 0);
  clock_->Advance(10000);
  ASSERT_TRUE(store_.Write(RingOf(5, 50)));
  EXPECT_EQ(reader.GetData(read), 1);
  EXPECT_EQ(read, RingOf(5, 50));
}

TEST_F(GraphStoreTest, AFileThatIsNotARingReadsEmptyAndIsReplacedAtTheNextWrite) {
  for (const auto& bad : {RingFile(0, 1, 100), RingFile(0, 6000), RingFile(3, 1)}) {
    Plant(bad);
    // A fresh reader is used for each planted file, so every read starts from no earlier file
    // state.
    CNibGraphStore reader;
    reader.Open(kPath);
    HistoryRing read = RingOf(1, 1);
    ASSERT_EQ(reader.GetData(read), 1);
    // A file that does not parse as a ring still counts as a change and reads as an empty ring.
    EXPECT_EQ(read, HistoryRing{});
  }
  clock_->Advance(10000);
  ASSERT_TRUE(store_.Write(RingOf(6, 60)));
  CNibGraphStore reader;
  reader.Open(kPath);
  HistoryRing read;
  ASSERT_EQ(reader.GetData(read), 1);
  EXPECT_EQ(read, RingOf(6, 60));
}

TEST_F(GraphStoreTest, AFolderInTheLogsPlaceIsLeftAloneAndReadsNothing) {
  std::filesystem::create_directory(Host());
  std::ofstream(Host() / "keep.txt") << "mine";
  clock_->Advance(10000);
  // With a folder in the file's place, the write is refused. The reader returns 0 and leaves read
  // untouched, the folder's contents are kept, and no .new sibling is left behind.
  EXPECT_FALSE(store_.Write(RingOf(1, 1)));
  CNibGraphStore reader;
  reader.Open(kPath);
  HistoryRing read = RingOf(2, 2);
  EXPECT_EQ(reader.GetData(read), 0);
  EXPECT_EQ(read, RingOf(2, 2));
  EXPECT_TRUE(std::filesystem::exists(Host() / "keep.txt"));
  EXPECT_FALSE(std::filesystem::exists(root_.Path() / "Logs" / "LogBatt.dat.new"));
}

TEST(HistoryLogPath, InTheInstallFolderOrTheRoot) {
  // The log name is joined onto the install folder, with or without a trailing backslash; an empty
  // folder puts the log at the root.
  EXPECT_EQ(HistoryLogPath(u"\\Program Files\\X", HistoryLog::kMemory), u"\\Program Files\\X\\LogMem.dat");
  EXPECT_EQ(HistoryLogPath(u"\\Program Files\\X\\", HistoryLog::kTotal), u"\\Program Files\\X\\LogNetTT.dat");
  EXPECT_EQ(HistoryLogPath(u"", HistoryLog::kBattery), u"\\LogBatt.dat");
}

// The battery bank logs a scripted discharge; only the process that runs
// the Today item keeps the logs.
class BatteryLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::InstallPictureLibraries();
    // The install folder matches the default installDir, which is where the battery log is
    // expected to appear.
    std::filesystem::create_directories(root_.Path() / "Program Files" / "Quillon" / "Voltina");
    GaugeletContext::Attach(nullptr);
  }
  void TearDown() override { GaugeletContext::Detach(); }
  std::optional<HistoryRing> Log() const {
    std::ifstream in(root_.Path() / "Program Files" / "Quillon" / "Voltina" / "LogBatt.dat", std::ios::binary);
    // A missing file gives an empty byte vector, which Parse rejects, so Log() is nullopt.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return HistoryRing::Parse(bytes);
  }
  void Run(int seconds) {
    Bank* bank = GaugeletContext::Current().BankOf(BankKind::kBattery, nullptr);
    for (int i = 0; i < seconds; ++i) {
      clock_->Advance(1000);
      // The clock moves one second per turn, and the bank samples only when it reports a sample is
      // due at the current tick.
      if (bank->WantsSample(GetTickCount())) bank->Sample();
    }
  }

  // The scripted battery falls from 100 % to 40 % over 3600 s, and sound is turned off.
  platform::testing::ScopedDeviceRoot root_{"[battery]\nscript = 0s 100%; 3600s 40%\n[sound]\nplayer = none\n"};
  platform::testing::ScopedManualClock clock_;
};

TEST_F(BatteryLogTest, AnHourOfDischargeIsAFallingCurve) {
  // Only after this call does the process keep the logs; the second test leaves it unset.
  GaugeletContext::Current().SetRunsItem(true);
  Run(3600);
  const auto ring = Log();
  ASSERT_TRUE(ring.has_value());
  EXPECT_EQ(ring->wrapped, 0);
  // 3600 s at one slot per 15 s is 240 slot times, one behind gives 239, and the lower bound
  // allows a few slots of slack.
  EXPECT_GE(ring->index, 236);
  EXPECT_LE(ring->index, 239);
  // The script falls 1 % a minute: each slot is the level of its time.
  for (int slot = 2; slot <= ring->index; ++slot) {
    // Slot s lies 15 * s seconds in, and the level falls 1 % a minute, so slot 120 expects 70.
    const int expected = 100 - slot * 15 / 60;
    EXPECT_NEAR(ring->samples[slot], expected, 2) << slot;
    EXPECT_LE(ring->samples[slot], ring->samples[slot - 1]) << slot;
  }
}

TEST_F(BatteryLogTest, AnotherProcessReadingTheBankLeavesTheLogAlone) {
  Run(120);
  // Without SetRunsItem, sampling writes no log file at all.
  EXPECT_FALSE(Log().has_value());
}

}  // namespace
}  // namespace gaugelet
