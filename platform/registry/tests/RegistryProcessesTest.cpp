/*
 * Tests the registry when several processes or threads use one device root at once. The process
 * tests start the registry test helper program with the root's path in its environment, so the
 * helper and the test open the same registry and change counter; the test then reads back through
 * its own handles. The thread test stays in one process and runs writers side by side. The last
 * test edits the change counter file by hand, leaving it as a writer that stopped half way would,
 * and checks the numbers it holds after later writes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Registry.h"
#include "registry/tests/ChildProcess.h"
#include "registry/tests/RegistryTestSupport.h"
#include "registry/tests/StressPattern.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using namespace registry_test;
using platform::testing::ScopedDeviceRoot;

// Four helper processes each run the stress pattern for 150 rounds against one key. Afterwards
// every per-round value, each worker's Count and the Shared value are checked.
TEST(RegistryProcesses, ConcurrentWritersLoseNothingAndReadersSeeWholeValues) {
  constexpr int kWorkers = 4;
  constexpr int kRounds = 150;
  ScopedDeviceRoot root;
  const auto helper = BuiltProgram("platform/registry/registry_test_helper");

  std::vector<std::unique_ptr<ChildProcess>> children;
  // All workers are started before any is waited for, so their writes overlap.
  for (int i = 0; i < kWorkers; ++i) {
    children.push_back(std::make_unique<ChildProcess>(
        helper, std::vector<std::string>{"registry_test_helper", "stress", std::to_string(i), std::to_string(kRounds)},
        std::map<std::string, std::string>{{"VOLTORA_ROOT", root.Path().string()}}));
  }
  // A nonzero exit fails the test and prints that worker's error output.
  for (int i = 0; i < kWorkers; ++i) {
    const ProcessResult result = children[static_cast<std::size_t>(i)]->Wait();
    EXPECT_EQ(result.exitCode, 0) << "worker " << i << ":\n" << result.err;
  }

  Key key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kStressKey, 0, KEY_READ, key.out()), ERROR_SUCCESS);
  int lost = 0;
  for (int w = 0; w < kWorkers; ++w) {
    for (int r = 0; r < kRounds; ++r) {
      DWORD type = 0;
      LONG rc = 0;
      // On failure Get sets rc and returns an empty vector. A missing value therefore counts once
      // as lost, the same as one with the wrong type or the wrong bytes.
      const auto data = Get(key.get(), OwnValueName(w, r).c_str(), &type, &rc);
      if (rc != ERROR_SUCCESS || type != REG_BINARY || data != OwnValueData(w, r)) ++lost;
    }
    Key counter;
    // The counter subkey is Worker followed by one digit, e.g. Worker2 for w = 2. This naming
    // holds only while kWorkers stays below 10.
    const std::u16string counterKey = u"Worker" + std::u16string(1, static_cast<char16_t>(u'0' + w));
    ASSERT_EQ(RegOpenKeyEx(key.get(), counterKey.c_str(), 0, KEY_READ, counter.out()), ERROR_SUCCESS);
    // Each worker's Count must end at 150 as a 4-byte DWORD, which shows no round's increment was
    // dropped.
    EXPECT_EQ(Get(counter.get(), u"Count"), Bytes(DWORD{kRounds})) << "worker " << w;
  }
  EXPECT_EQ(lost, 0) << "writes lost out of " << kWorkers * kRounds;
  // CheckSharedValue gives no value for bytes it does not accept, so has_value shows the final
  // Shared value is one whole write.
  const auto shared = CheckSharedValue(Get(key.get(), u"Shared"));
  ASSERT_TRUE(shared.has_value());
  // Rounds run from 0 to 149, so kRounds - 1 is 149.
  EXPECT_EQ(shared->second, kRounds - 1) << "the last write of some worker stays";
}

// The threads of one process share its connection and its cache.
TEST(RegistryProcesses, ThreadsOfOneProcessWorkSideBySide) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  ScopedDeviceRoot root;
  // All threads increment this counter, so it is atomic; failures are counted rather than asserted
  // inside the threads.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int r = 0; r < kRounds; ++r) {
        // Every round creates or opens the same key path again, racing with the other threads
        // doing the same; each call must succeed.
        Key key;
        if (Create(HKEY_CURRENT_USER, kStressKey, key) != ERROR_SUCCESS) ++failures;
        const auto own = OwnValueData(t, r);
        if (Set(key.get(), OwnValueName(t, r).c_str(), REG_BINARY, own) != ERROR_SUCCESS) ++failures;
        // No other thread writes this name, so any difference in the read-back is a failure.
        if (Get(key.get(), OwnValueName(t, r).c_str()) != own) ++failures;
        if (Set(key.get(), u"Shared", REG_BINARY, SharedValueData(t, r)) != ERROR_SUCCESS) ++failures;
        // One call with room for any shared value: between a size query and a
        // read, another thread may have made the value longer.
        std::vector<std::uint8_t> shared(4096);
        // size goes in as the buffer's capacity and comes back as the length written; the resize
        // keeps only that length.
        DWORD size = static_cast<DWORD>(shared.size());
        if (RegQueryValueEx(key.get(), u"Shared", nullptr, nullptr, shared.data(), &size) != ERROR_SUCCESS) ++failures;
        shared.resize(size);
        // A false result counts as a failure, so a read that does not return one whole shared
        // value is caught.
        if (!CheckSharedValue(shared)) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  Key key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kStressKey, 0, KEY_READ, key.out()), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKey(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr),
            ERROR_SUCCESS);
  // Four threads times 200 rounds gives 800 own values, each name distinct per thread and round,
  // plus the single Shared value, for 801 in all.
  EXPECT_EQ(values, static_cast<DWORD>(kThreads * kRounds + 1));
}

// Each process keeps what it read while no process has written since; these
// reads must still see every write of another process at once.
TEST(RegistryProcesses, ReadsSeeWhatOtherProcessesWroteAtOnce) {
  ScopedDeviceRoot root;
  const auto helper = BuiltProgram("platform/registry/registry_test_helper");
  const std::map<std::string, std::string> env{{"VOLTORA_ROOT", root.Path().string()}};
  // run puts the program name in front as argv[0], runs one helper command to completion and fails
  // the test on a nonzero exit.
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "registry_test_helper");
    const ProcessResult result = RunProcess(helper, args, env);
    EXPECT_EQ(result.exitCode, 0) << result.err;
  };

  Key key;
  ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Shared", key), ERROR_SUCCESS);
  ASSERT_EQ(Set(key.get(), u"V", REG_DWORD, Bytes(DWORD{1})), ERROR_SUCCESS);
  EXPECT_EQ(Get(key.get(), u"V"), Bytes(DWORD{1}));
  LONG rc = 0;
  // W is read while it is missing; the read after the helper writes W must return 5, not this
  // not-found answer.
  Get(key.get(), u"W", nullptr, &rc);
  EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
  Key child;
  // Child is missing now; opening it by the same path after the helper creates it must succeed.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Shared\\Child", 0, 0, child.out()), ERROR_FILE_NOT_FOUND);

  run({"set-dword", "Software\\Shared", "V", "2"});
  run({"set-dword", "Software\\Shared", "W", "5"});
  run({"set-dword", "Software\\Shared\\Child", "X", "7"});
  // The handle opened before the helpers ran sees V go from 1 to 2 and sees the new W.
  EXPECT_EQ(Get(key.get(), u"V"), Bytes(DWORD{2}));
  EXPECT_EQ(Get(key.get(), u"W"), Bytes(DWORD{5}));
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Shared\\Child", 0, 0, child.out()), ERROR_SUCCESS);
  EXPECT_EQ(Get(child.get(), u"X"), Bytes(DWORD{7}));

  run({"delete-key", "Software\\Shared"});
  Get(key.get(), u"V", nullptr, &rc);
  // Once another process deletes the key, the handle this process still holds answers
  // ERROR_KEY_DELETED instead of the value it read earlier.
  EXPECT_EQ(rc, ERROR_KEY_DELETED);
  Key reopened;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Shared", 0, 0, reopened.out()), ERROR_FILE_NOT_FOUND);

  // A helper recreates the path, so a new open succeeds and reads V = 3.
  run({"set-dword", "Software\\Shared", "V", "3"});
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Shared", 0, 0, reopened.out()), ERROR_SUCCESS);
  EXPECT_EQ(Get(reopened.get(), u"V"), Bytes(DWORD{3}));
  Get(key.get(), u"V", nullptr, &rc);
  EXPECT_EQ(rc, ERROR_KEY_DELETED) << "the old handle names the deleted key, not the new one";
}

// A process that dies in the middle of a write leaves the device's change
// counter odd. Reads stay right (they ask the database), and the next write
// makes the counter even again.
TEST(RegistryProcesses, AWriterThatDiedHalfWayLeavesReadsRight) {
  ScopedDeviceRoot root;
  Key key;
  ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Counter", key), ERROR_SUCCESS);
  ASSERT_EQ(Set(key.get(), u"V", REG_DWORD, Bytes(DWORD{1})), ERROR_SUCCESS);
  EXPECT_EQ(Get(key.get(), u"V"), Bytes(DWORD{1}));

  // The change counter file lives at .run/registry-changes under the device root.
  const auto counterFile = root.Path() / ".run" / "registry-changes";
  // readCounter takes the file's first 8 bytes as a host-order 64-bit number. It returns 0 if the
  // file cannot be opened.
  auto readCounter = [&] {
    std::uint64_t value = 0;
    std::ifstream(counterFile, std::ios::binary).read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
  };
  const std::uint64_t before = readCounter();
  // With no write in progress the counter is even.
  ASSERT_EQ(before % 2, 0u);
  {
    // Opening for both input and output keeps the file's length and overwrites only the first 8
    // bytes. This sets the counter to before + 1, an odd value.
    std::fstream file(counterFile, std::ios::binary | std::ios::in | std::ios::out);
    const std::uint64_t odd = before + 1;
    file.write(reinterpret_cast<const char*>(&odd), sizeof odd);
  }
  const auto helper = BuiltProgram("platform/registry/registry_test_helper");
  const ProcessResult result = RunProcess(helper, {"registry_test_helper", "set-dword", "Software\\Counter", "V", "2"},
                                          {{"VOLTORA_ROOT", root.Path().string()}});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // With before = N, the hand edit gives N + 1 and the helper's write ends at N + 2. This
  // process's own write then ends at N + 4, and each read of V matches the write just made.
  EXPECT_EQ(Get(key.get(), u"V"), Bytes(DWORD{2}));
  EXPECT_EQ(readCounter(), before + 2);
  ASSERT_EQ(Set(key.get(), u"V", REG_DWORD, Bytes(DWORD{3})), ERROR_SUCCESS);
  EXPECT_EQ(Get(key.get(), u"V"), Bytes(DWORD{3}));
  EXPECT_EQ(readCounter(), before + 4);
}

}  // namespace
