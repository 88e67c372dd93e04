/*
 * Tests HandleTable, which maps handle values to shared KernelObjects, and CloseHandle on the
 * process-wide table. Probe counts live instances through a shared atomic, so a test sees the
 * exact moment an object is destroyed. The cases cover the values handed out, typed lookup,
 * duplicates, objects kept alive by a call still using them, destructors that use the table, the
 * capacity limit, concurrent use and CloseHandle's errors.
 */
#include "base/HandleTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "platform/Handles.h"

namespace {

using platform::HandleTable;
using platform::KernelObject;

// Counts the live objects, so tests see exactly when an object closes.
class Probe : public KernelObject {
 public:
  // The constructor and destructor move the shared count, so alive equals the number of Probes not
  // yet destroyed.
  explicit Probe(std::atomic<int>& alive) : alive_(alive) { ++alive_; }
  ~Probe() override { --alive_; }
  const char* Kind() const override { return "probe"; }

 private:
  std::atomic<int>& alive_;
};

class OtherKind : public KernelObject {
 public:
  const char* Kind() const override { return "other"; }
};

TEST(HandleTable, ValuesAreSmallDistinctAndNeverSpecial) {
  HandleTable table;
  std::atomic<int> alive = 0;
  std::set<std::uintptr_t> seen;
  for (int i = 0; i < 100; ++i) {
    auto handle = table.Insert(std::make_shared<Probe>(alive));
    ASSERT_TRUE(handle.ok());
    const auto value = reinterpret_cast<std::uintptr_t>(*handle);
    EXPECT_NE(*handle, nullptr);
    EXPECT_NE(*handle, INVALID_HANDLE_VALUE);
    // Each value must be a nonzero multiple of 4 no higher than 0x7FFFFFFC, and no two of the 100
    // may repeat.
    EXPECT_EQ(value % 4, 0u);
    EXPECT_LE(value, 0x7FFFFFFCu);
    EXPECT_TRUE(seen.insert(value).second);
  }
  EXPECT_EQ(table.Count(), 100u);
}

TEST(HandleTable, LookupIsTypedAndClosedHandlesStayInvalid) {
  HandleTable table;
  std::atomic<int> alive = 0;
  const HANDLE probe = table.Insert(std::make_shared<Probe>(alive)).value();
  const HANDLE other = table.Insert(std::make_shared<OtherKind>()).value();

  EXPECT_NE(table.GetAs<Probe>(probe), nullptr);
  // GetAs gives null for an object of another type rather than handing it back.
  EXPECT_EQ(table.GetAs<Probe>(other), nullptr);
  EXPECT_NE(table.GetAs<OtherKind>(other), nullptr);
  EXPECT_EQ(table.Get(nullptr), nullptr);
  EXPECT_EQ(table.Get(INVALID_HANDLE_VALUE), nullptr);

  EXPECT_NE(table.Remove(probe), nullptr);
  EXPECT_EQ(alive, 0);
  // Removing a handle that is already closed gives null.
  EXPECT_EQ(table.Remove(probe), nullptr);
  // A new object never gets the value that was just closed.
  const HANDLE next = table.Insert(std::make_shared<Probe>(alive)).value();
  EXPECT_NE(next, probe);
  EXPECT_EQ(table.Get(probe), nullptr);
  // A null object is refused.
  EXPECT_FALSE(table.Insert(nullptr).ok());
}

TEST(HandleTable, AnObjectClosesWithItsLastHandleOrUse) {
  HandleTable table;
  std::atomic<int> alive = 0;
  const HANDLE first = table.Insert(std::make_shared<Probe>(alive)).value();
  const HANDLE second = table.Duplicate(first).value();
  EXPECT_NE(first, second);
  // A duplicate is a new value naming the same object.
  EXPECT_EQ(table.Get(first), table.Get(second));

  table.Remove(first);
  // One handle is left, so the Probe is still alive.
  EXPECT_EQ(alive, 1);
  std::shared_ptr<KernelObject> inUse = table.Get(second);
  table.Remove(second);
  EXPECT_EQ(alive, 1);  // a call still working with the object keeps it
  inUse.reset();
  EXPECT_EQ(alive, 0);

  // Once the object is gone, duplicating its old handle fails with ERROR_INVALID_HANDLE.
  auto failed = table.Duplicate(second);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().code, static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// An object whose destructor uses the table, as an object that owns other
// handles would; releasing it under the table's lock would deadlock.
class Reentrant : public KernelObject {
 public:
  Reentrant(HandleTable& table, HANDLE inner) : table_(table), inner_(inner) {}
  // Removing the inner handle from inside the destructor re-enters the table.
  ~Reentrant() override { table_.Remove(inner_); }
  const char* Kind() const override { return "reentrant"; }

 private:
  HandleTable& table_;
  HANDLE inner_;
};

TEST(HandleTable, DestructorsRunOutsideTheLock) {
  HandleTable table;
  std::atomic<int> alive = 0;
  const HANDLE inner = table.Insert(std::make_shared<Probe>(alive)).value();
  const HANDLE outer = table.Insert(std::make_shared<Reentrant>(table, inner)).value();
  // Closing outer runs Reentrant's destructor, which closes inner, so both handles are gone
  // afterwards.
  table.Remove(outer);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(table.Count(), 0u);
}

TEST(HandleTable, RefusesHandlesPastItsCapacity) {
  HandleTable table;
  auto object = std::make_shared<OtherKind>();
  // One object may sit behind kCapacity handles; one more is refused with
  // ERROR_TOO_MANY_OPEN_FILES.
  for (std::size_t i = 0; i < HandleTable::kCapacity; ++i) ASSERT_TRUE(table.Insert(object).ok());
  auto refused = table.Insert(object);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES));
}

TEST(HandleTable, ConcurrentOpensAndClosesKeepEveryHandleDistinct) {
  HandleTable table;
  std::atomic<int> alive = 0;
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::vector<HANDLE>> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        const HANDLE h = table.Insert(std::make_shared<Probe>(alive)).value();
        // Even rounds keep their handle and odd rounds close it at once, so values are freed and
        // handed out while others are live.
        if (i % 2 == 0) {
          kept[t].push_back(h);
        } else if (table.Remove(h) == nullptr) {
          ADD_FAILURE() << "a handle vanished before it was closed";
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<HANDLE> all;
  for (const auto& handles : kept) all.insert(handles.begin(), handles.end());
  // 4 threads by 2000 rounds keep 4000 handles, all distinct, all still in the table, with all
  // their objects alive.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kRounds / 2));
  EXPECT_EQ(table.Count(), all.size());
  EXPECT_EQ(alive, kThreads * kRounds / 2);
}

TEST(CloseHandle, ClosesOnceAndReportsBadHandles) {
  std::atomic<int> alive = 0;
  // Uses the process-wide table, the one CloseHandle acts on.
  const HANDLE handle = HandleTable::Process().Insert(std::make_shared<Probe>(alive)).value();
  EXPECT_TRUE(CloseHandle(handle));
  EXPECT_EQ(alive, 0);
  // A handle already closed, null, INVALID_HANDLE_VALUE and a value that is not a multiple of 4
  // each fail and set ERROR_INVALID_HANDLE.
  for (HANDLE bad : {handle, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x1235)}) {
    // The last error is cleared first, so the check sees the value CloseHandle set.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

}  // namespace
