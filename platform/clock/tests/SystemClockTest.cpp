/*
 * Tests the device clock: a boot record in the device root's run directory lets separately spawned
 * processes count ticks from one shared boot instant, and a configured rate speeds up ticks, UTC
 * time, sleeps and waits. RunProbe starts the tick probe as a child process whose VOLTORA_ROOT
 * names a scoped device root. It collects the probe's stdout and stderr through pipes and parses
 * the tick count and FILETIME printed on two lines. Each test first creates a ScopedDeviceRoot,
 * because boot recording, the rate and the set time all come from that root. The probe's readings
 * are then checked against readings the parent takes just before and just after the spawn.
 */
#include "clock/SystemClock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/HostFile.h"
#include "clock/CivilTime.h"
#include "clock/DeviceBoot.h"
#include "platform/Clock.h"
#include "testsupport/ScopedDeviceRoot.h"

extern char** environ;

namespace {

using platform::MonotonicNow;
using platform::testing::ScopedDeviceRoot;

constexpr std::int64_t kNsPerMs = 1'000'000;
// 600'000 ms times 1'000'000 ns each; backdating a boot by this much makes a shared tick count at
// least 600'000.
constexpr std::int64_t kTenMinutesNs = 600'000 * kNsPerMs;

// Owns one descriptor and closes it on destruction; copying is deleted so a descriptor is closed
// by one owner only.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Resetting to -1 makes a second Close, or the destructor after an explicit Close, do nothing.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Reads until end of file or a non-EINTR error and returns what arrived. End of file comes only
// once every write end of the pipe is closed, in the child and in this process.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// ticks stays -1 unless the probe spawned, exited with status 0 and printed a newline; the tests
// assert on that value to tell a failed run apart.
struct ProbeRun {
  long long ticks = -1;
  std::uint64_t utc = 0;  // the device's time, FILETIME units
  std::string errors;
  std::int64_t startedNs = 0;  // just before the spawn
  std::int64_t endedNs = 0;    // once the probe had exited
};

// Runs the tick probe as a second process of the device root at `root`.
ProbeRun RunProbe(const std::filesystem::path& root) {
  int out[2];
  int err[2];
  // O_CLOEXEC keeps these pipe ends out of the probe except where dup2 maps them; a failure here
  // returns a default run with ticks -1.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  Fd outRead(out[0]), outWrite(out[1]), errRead(err[0]), errWrite(err[1]);

  // Copies the environment but drops any VOLTORA_ROOT entry, then appends one for `root`, so the
  // probe sees exactly one.
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string_view(*e).rfind("VOLTORA_ROOT=", 0) != 0) variables.emplace_back(*e);
  }
  variables.push_back("VOLTORA_ROOT=" + root.string());
  std::vector<char*> envp;
  // envp points into the strings of `variables`, which must stay alive until posix_spawn has
  // returned.
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = VOLTORA_TICK_PROBE;
  char* argv[] = {program.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child, making the pipes' write ends its stdout and stderr; the
  // original descriptors close on exec.
  posix_spawn_file_actions_adddup2(&actions, outWrite.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errWrite.get(), STDERR_FILENO);
  ProbeRun run;
  // Taken before the spawn so that startedNs to endedNs covers the probe's whole life.
  run.startedNs = MonotonicNow();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends must close here, or ReadAll would wait for end of file forever.
  outWrite.Close();
  errWrite.Close();
  if (spawned != 0) return run;
  const std::string printed = ReadAll(outRead.get());
  run.errors = ReadAll(errRead.get());
  int status = 0;
  // Retries on EINTR until the child is reaped and its status is known.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.endedNs = MonotonicNow();
  // stoll stops at the newline. Output "612345\n" followed by a time line gives ticks 612345, and
  // the text after the first newline gives utc.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && printed.find('\n') != std::string::npos) {
    run.ticks = std::stoll(printed);
    run.utc = std::stoull(printed.substr(printed.find('\n') + 1));
  }
  return run;
}

// Formatting and then parsing returns the same host boot id, monotonic instant and rate. Text
// without a rate line parses with rate 1.
TEST(BootRecord, ReadsBackWhatItWrites) {
  const platform::BootRecord record{"7d1c3e0a-5b2f-4c39-9a57-0f1e2d3c4b5a", 123'456'789'012, 60};
  auto parsed = platform::ParseBootRecord(platform::FormatBootRecord(record));
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_EQ(parsed->hostBootId, record.hostBootId);
  EXPECT_EQ(parsed->monotonicNs, record.monotonicNs);
  EXPECT_EQ(parsed->rate, 60);
  // A record without a rate runs at 1.
  auto old = platform::ParseBootRecord("[boot]\nhost=x\nmonotonic_ns=5\n");
  ASSERT_TRUE(old.ok());
  EXPECT_EQ(old->rate, 1);
}

// Every text must fail with a non-empty message: empty input, a missing header, host or instant,
// empty, non-digit, negative or overflowing numbers, a line without '=', rates 0, 3601 and 2x, and
// raw bytes.
TEST(BootRecord, RefusesWhatItDidNotWrite) {
  const char* const bad[] = {
      "",
      "monotonic_ns=5\n",
      "[boot]\nhost=x\n",
      "[boot]\nmonotonic_ns=5\n",
      "[boot]\nhost=x\nmonotonic_ns=\n",
      "[boot]\nhost=x\nmonotonic_ns=12ab\n",
      "[boot]\nhost=x\nmonotonic_ns=-4\n",
      "[boot]\nhost=x\nmonotonic_ns=99999999999999999999999\n",
      "[boot]\nhost=x\nnot a line\nmonotonic_ns=5\n",
      "[boot]\nhost=x\nmonotonic_ns=5\nrate=0\n",
      "[boot]\nhost=x\nmonotonic_ns=5\nrate=3601\n",
      "[boot]\nhost=x\nmonotonic_ns=5\nrate=2x\n",
      "\x7f\x45\x4c\x46\x02\x01",
  };
  for (const char* text : bad) {
    auto parsed = platform::ParseBootRecord(text);
    EXPECT_FALSE(parsed.ok()) << "accepted: " << text;
    if (!parsed.ok()) {
      EXPECT_FALSE(parsed.error().message.empty());
    }
  }
}

// What the test leaves in the boot-clock file before running the probe.
enum class Record { None, ThisHostBoot, OtherHostBoot, Malformed, InTheFuture };

struct SharingCase {
  const char* name;
  Record record;
  bool shared;             // the probe counts from the recorded boot
  const char* diagnostic;  // what the probe must say on stderr, or null for silence
};

// Only a record of this host boot is shared. The other cases make the probe count from its own
// start. A malformed record or a future instant must be named on stderr, and the rest keep it
// silent.
const SharingCase kSharing[] = {
    {"BootedDevice", Record::ThisHostBoot, true, nullptr},
    {"StandaloneWithoutRecord", Record::None, false, nullptr},
    {"RecordFromAnEarlierHostBoot", Record::OtherHostBoot, false, nullptr},
    {"MalformedRecord", Record::Malformed, false, "boot record"},
    {"BootInstantInTheFuture", Record::InTheFuture, false, "future"},
};

class TickSharing : public ::testing::TestWithParam<SharingCase> {};

TEST_P(TickSharing, ASecondProcessCountsFromTheRecordedBoot) {
  const SharingCase& c = GetParam();
  ScopedDeviceRoot root;
  const auto file = root.Root()->RunDir() / "boot-clock";
  // Ten minutes back, so a shared count is at least 600'000 ms, which a count from the probe's own
  // start cannot reach.
  const std::int64_t bootNs = MonotonicNow() - kTenMinutesNs;
  switch (c.record) {
    case Record::None:
      break;
    case Record::ThisHostBoot:
      ASSERT_TRUE(platform::RecordDeviceBoot(bootNs).ok());
      break;
    case Record::OtherHostBoot:
      ASSERT_TRUE(platform::ReplaceHostFile(file, platform::FormatBootRecord({"an-earlier-boot", bootNs})).ok());
      break;
    case Record::Malformed:
      ASSERT_TRUE(platform::ReplaceHostFile(file, "[boot]\nhost=x\nmonotonic_ns=soon\n").ok());
      break;
    case Record::InTheFuture:
      ASSERT_TRUE(platform::ReplaceHostFile(
                      file, platform::FormatBootRecord({platform::HostBootId(), MonotonicNow() + kTenMinutesNs}))
                      .ok());
      break;
  }
  // Snapshot of the file, or the read error when there is none, to show afterwards that the probe
  // did not change it.
  const auto recorded = platform::ReadHostFile(file);

  // Both readings count from the same recorded boot as the probe's. Because the probe reads
  // between them, its ticks must lie in [parentBefore, parentAfter].
  const DWORD parentBefore = c.shared ? GetTickCount() : 0;
  const ProbeRun probe = RunProbe(root.Path());
  const DWORD parentAfter = c.shared ? GetTickCount() : 0;

  ASSERT_GE(probe.ticks, 0) << "the probe did not run: " << probe.errors;
  if (c.shared) {
    EXPECT_GE(parentBefore, 600'000u);
    EXPECT_GE(probe.ticks, parentBefore);
    EXPECT_LE(probe.ticks, parentAfter);
  } else {
    // Counted from its own start, the probe's ticks fit in its lifetime.
    EXPECT_LE(probe.ticks, (probe.endedNs - probe.startedNs) / kNsPerMs);
  }
  if (c.diagnostic != nullptr) {
    EXPECT_NE(probe.errors.find(c.diagnostic), std::string::npos) << probe.errors;
  } else {
    EXPECT_EQ(probe.errors, "");
  }
  // Whatever the probe thought of the record, it left it alone.
  EXPECT_EQ(platform::ReadHostFile(file).ok(), recorded.ok());
  if (recorded.ok()) {
    EXPECT_EQ(platform::ReadHostFile(file).value(), *recorded);
  }
}

INSTANTIATE_TEST_SUITE_P(DeviceBoot, TickSharing, ::testing::ValuesIn(kSharing),
                         [](const auto& info) { return std::string(info.param.name); });

// After BootDeviceClock re-records the boot at the current instant, this process's ticks restart
// near zero. A probe spawned later counts from the new boot, between afterReset and later.
TEST(DeviceBoot, ASoftResetRestartsTheTickCountOfEveryProcess) {
  ScopedDeviceRoot root;
  ASSERT_TRUE(platform::RecordDeviceBoot(MonotonicNow() - kTenMinutesNs).ok());
  EXPECT_GE(GetTickCount(), 600'000u);

  const std::int64_t resetNs = MonotonicNow();
  ASSERT_TRUE(platform::BootDeviceClock().ok());
  const DWORD afterReset = GetTickCount();
  // The new count can be no more than the milliseconds elapsed since resetNs.
  EXPECT_LE(afterReset, static_cast<DWORD>((MonotonicNow() - resetNs) / kNsPerMs));

  const ProbeRun probe = RunProbe(root.Path());
  const DWORD later = GetTickCount();
  EXPECT_GE(probe.ticks, afterReset);
  EXPECT_LE(probe.ticks, later);
}

// With the run directory removed, the boot record cannot be written. The failure carries
// ERROR_CANTWRITE and names the boot-clock file.
TEST(DeviceBoot, ABootThatCannotBeRecordedIsReported) {
  ScopedDeviceRoot root;
  std::filesystem::remove_all(root.Root()->RunDir());
  auto booted = platform::BootDeviceClock();
  ASSERT_FALSE(booted.ok());
  EXPECT_EQ(booted.error().code, static_cast<DWORD>(ERROR_CANTWRITE));
  EXPECT_NE(booted.error().message.find("boot-clock"), std::string::npos) << booted.error().message;
}

// A device booted at rate 50: its ticks, its time and its waits run fifty
// times as fast as the host's, in this process and in the others. Only
// lower bounds of the host's time are asserted, which no load can break.
TEST(DeviceBoot, AFastDeviceLivesRateTimesAsFast) {
  ScopedDeviceRoot root("[clock]\nrate = 50\n");
  platform::SystemClock clock;
  const std::int64_t hostStart = MonotonicNow();
  ASSERT_TRUE(platform::BootDeviceClock().ok());
  const std::uint64_t utcStart = clock.UtcNow();
  // At rate 50, 5000 device ms take about 100 host ms.
  clock.Sleep(5000);  // device milliseconds
  const std::int64_t hostSlept = MonotonicNow() - hostStart;
  EXPECT_GE(clock.Ticks(), 5000u);
  // Four host seconds is far above the roughly 100 ms expected, yet below the five seconds a rate
  // of 1 would take.
  EXPECT_LT(hostSlept, 4'000 * kNsPerMs) << "a device second took a host second";
  EXPECT_GE(clock.UtcNow() - utcStart, 5000u * platform::kFileTimePerMs);
  // The device's ticks never pass rate times the host's.
  EXPECT_LE(clock.Ticks(), static_cast<std::uint64_t>((MonotonicNow() - hostStart) / kNsPerMs * 50 + 50));

  // Nobody notifies this condition variable, so the wait can end only at its deadline; the loop
  // repeats it on any other status.
  std::mutex lock;
  std::condition_variable never;
  std::unique_lock held(lock);
  const std::uint64_t deadline = clock.Ticks() + 3000;
  while (clock.WaitUntil(held, never, deadline) != platform::WaitStatus::DeadlineReached) {
  }
  EXPECT_GE(clock.Ticks(), deadline);

  // The probe runs after 5000 plus 3000 device ms since boot. A count of at least 8000 shows that
  // the other process shares both the boot and the rate.
  const ProbeRun probe = RunProbe(root.Path());
  EXPECT_EQ(probe.errors, "");
  EXPECT_GE(probe.ticks, 8000);
}

// Each bad rate makes booting fail with a message naming the setting, and no boot-clock file is
// left behind.
TEST(DeviceBoot, ABadRateIsRefusedWithTheSettingNamed) {
  for (const char* rate : {"0", "fast", "3601", "-2"}) {
    ScopedDeviceRoot root(("[clock]\nrate = " + std::string(rate) + "\n").c_str());
    auto booted = platform::BootDeviceClock();
    ASSERT_FALSE(booted.ok()) << rate;
    EXPECT_NE(booted.error().message.find("device.ini [clock] rate"), std::string::npos) << booted.error().message;
    EXPECT_FALSE(std::filesystem::exists(root.Root()->RunDir() / "boot-clock"));
  }
}

// The first probe shows the unset time is before the year set. After SetSystemTime in this
// process, a new probe reads at least midnight of that day, and no later than the parent's own
// time after the probe.
TEST(DeviceTimeSharing, ATimeSetInOneProcessIsTheTimeOfTheOthers) {
  ScopedDeviceRoot root;
  const ProbeRun unset = RunProbe(root.Path());
  ASSERT_GE(unset.ticks, 0) << "the probe did not run: " << unset.errors;
  EXPECT_LT(unset.utc, platform::FileTimeOf(2040, 1, 1));

  // Every other field is zero, so the time set is midnight.
  SYSTEMTIME set{};
  set.wYear = 2040;
  set.wMonth = 1;
  set.wDay = 1;
  ASSERT_TRUE(SetSystemTime(&set));
  const ProbeRun probe = RunProbe(root.Path());
  FILETIME after{};
  GetSystemTimeAsFileTime(&after);
  EXPECT_EQ(probe.errors, "");
  EXPECT_GE(probe.utc, platform::FileTimeOf(2040, 1, 1));
  EXPECT_LE(probe.utc, platform::FromFileTime(after));
}

TEST(SystemClock, UtcNowIsTheHostsRealTime) {
  const platform::SystemClock clock;
  const auto unixMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // UtcNow counts FILETIME units. Dividing by kFileTimePerMs gives milliseconds since the FILETIME
  // epoch, and subtracting 11'644'473'600'000 ms moves the count to the Unix epoch for comparison.
  const auto clockMs = static_cast<long long>(clock.UtcNow() / platform::kFileTimePerMs) - 11'644'473'600'000LL;
  EXPECT_NEAR(static_cast<double>(clockMs), static_cast<double>(unixMs), 1000.0);
}

// A deadline equal to the current tick returns DeadlineReached at once. With a predicate that
// stays false, the call returns false only once 20 ticks have passed, and it still holds the lock.
TEST(SystemClock, ATimedWaitEndsNoEarlierThanItsDeadlineTick) {
  ScopedDeviceRoot root;
  platform::SystemClock clock;
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  EXPECT_EQ(clock.WaitUntil(lock, cv, clock.Ticks()), platform::WaitStatus::DeadlineReached);
  const std::uint64_t deadline = clock.Ticks() + 20;
  EXPECT_FALSE(clock.WaitUntil(lock, cv, deadline, [] { return false; }));
  EXPECT_GE(clock.Ticks(), deadline);
  EXPECT_TRUE(lock.owns_lock());
}

TEST(SystemClock, ANotificationEndsAnEndlessWait) {
  ScopedDeviceRoot root;
  platform::SystemClock clock;
  std::mutex mutex;
  std::condition_variable cv;
  bool ready = false;
  // The notifier may run before or after the wait begins. Because `ready` is set under the mutex
  // and the predicate is checked, both orders end the wait.
  std::thread notifier([&] {
    std::lock_guard lock(mutex);
    ready = true;
    cv.notify_all();
  });
  std::unique_lock lock(mutex);
  EXPECT_TRUE(clock.WaitUntil(lock, cv, platform::kNoDeadline, [&] { return ready; }));
  lock.unlock();
  notifier.join();
}

// The global Sleep must last at least its 15 ms of monotonic time.
TEST(SystemClock, SleepLastsAtLeastItsTime) {
  const std::int64_t start = MonotonicNow();
  Sleep(15);
  EXPECT_GE(MonotonicNow() - start, 15 * kNsPerMs);
}

}  // namespace
