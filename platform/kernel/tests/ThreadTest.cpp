// Threads from CreateThread: handles signalled at the end, exit codes from
// a return or ExitThread, priorities, and the pseudo-handle of the caller.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <string>

#include "platform/Threads.h"
#include "platform/Window.h"
#include "testsupport/ScopedManualClock.h"

namespace platform {
namespace {

// State shared by a test and its thread, passed as a raw pointer, so it must outlive the thread.
// Both events are manual-reset, so a set stays set. seenId holds the id the thread sees for
// itself, and destroyed records that a destructor on the thread's stack ran.
struct Gate {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> seenId{0};
  std::atomic<bool> destroyed{false};
  ~Gate() {
    CloseHandle(go);
    CloseHandle(done);
  }
};

// Blocks until the test sets go, so the test can look at a running thread, then exits with code
// 17.
DWORD ReturnsAfterGate(LPVOID raw) {
  auto* gate = static_cast<Gate*>(raw);
  gate->seenId = GetCurrentThreadId();
  WaitForSingleObject(gate->go, INFINITE);
  SetEvent(gate->done);
  return 17;
}

struct Unwound {
  std::atomic<bool>* flag;
  ~Unwound() { *flag = true; }
};

// ExitThread does not return, so guard's destructor can run only if ExitThread unwinds the stack.
DWORD ExitsEarly(LPVOID raw) {
  auto* gate = static_cast<Gate*>(raw);
  Unwound guard{&gate->destroyed};
  ExitThread(33);
}

TEST(ThreadTest, HandleIsSignalledWithTheReturnedExitCode) {
  testing::ScopedManualClock clock;
  Gate gate;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &ReturnsAfterGate, &gate, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  // The thread is still blocked on go, so it reports STILL_ACTIVE and a zero-timeout wait times
  // out.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  SetEvent(gate.go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(gate.seenId.load(), id) << "the id CreateThread gives is the thread's own";
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 17u);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(ThreadTest, ExitThreadUnwindsAndSetsTheExitCode) {
  Gate gate;
  // A 64 KB stack is asked for explicitly instead of the default of 0.
  HANDLE thread = CreateThread(nullptr, 64 * 1024, &ExitsEarly, &gate, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 33u);
  EXPECT_TRUE(gate.destroyed.load()) << "the thread's stack was unwound";
  CloseHandle(thread);
}

TEST(ThreadTest, ClosingTheHandleLeavesTheThreadRunning) {
  Gate gate;
  HANDLE thread = CreateThread(nullptr, 0, &ReturnsAfterGate, &gate, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(CloseHandle(thread));
  // Closing the handle invalidates it but leaves the thread running, which done confirms.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED) << "the closed handle names nothing";
  SetEvent(gate.go);
  EXPECT_EQ(WaitForSingleObject(gate.done, INFINITE), WAIT_OBJECT_0) << "the thread ran on to its end";
}

TEST(ThreadTest, PrioritiesAreRecordedAndLoweringReachesTheHost) {
  Gate gate;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &ReturnsAfterGate, &gate, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
  ASSERT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_IDLE));
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_IDLE);
  errno = 0;
  // The id from CreateThread is the host thread id, so getpriority reads its nice value, and idle
  // is expected to map to 19. errno is cleared first because -1 is a legal return.
  EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(id)), 19);
  // Raising it above normal is recorded whether or not the host allows it.
  ASSERT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
  // Each of these values is refused with ERROR_INVALID_PARAMETER, and the recorded priority stays
  // HIGHEST afterwards.
  for (int bad : {-1, 8, 15}) {
    SetLastError(0);
    EXPECT_FALSE(SetThreadPriority(thread, bad)) << bad;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
  SetEvent(gate.go);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

TEST(ThreadTest, CurrentThreadPseudoHandle) {
  // The thread id is the host's own gettid value.
  EXPECT_EQ(GetCurrentThreadId(), static_cast<DWORD>(::gettid()));
  DWORD code = 0;
  // The pseudo-handle acts as a real handle: the caller is running, so it reports STILL_ACTIVE and
  // a wait times out.
  ASSERT_TRUE(GetExitCodeThread(GetCurrentThread(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
}

TEST(ThreadTest, BadHandlesAndArguments) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD code = 0;
  // Three handles are tried: an event, which is a real handle of the wrong kind, null, and an
  // arbitrary number.
  for (HANDLE bad : {event, static_cast<HANDLE>(nullptr), reinterpret_cast<HANDLE>(std::uintptr_t{0x7000})}) {
    SetLastError(0);
    EXPECT_FALSE(GetExitCodeThread(bad, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetThreadPriority(bad), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_FALSE(SetThreadPriority(bad, THREAD_PRIORITY_NORMAL));
  }
  CloseHandle(event);
  // A null start routine makes CreateThread fail with ERROR_INVALID_PARAMETER.
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Exits with 0 when the posted message comes back unchanged, 1 when nothing arrived and 2 when a
// different message arrived.
DWORD UsesTheWindowManager(LPVOID) {
  // A thread of CreateThread gets its message queue on first use.
  PostThreadMessage(GetCurrentThreadId(), WM_USER + 5, 9, 0);
  MSG msg{};
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return 1;
  return msg.message == WM_USER + 5 && msg.wParam == 9 ? 0 : 2;
}

TEST(ThreadTest, ThreadGetsItsMessageQueueOnFirstUse) {
  HANDLE thread = CreateThread(nullptr, 0, &UsesTheWindowManager, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  // Starting at 99 means a GetExitCodeThread that writes nothing cannot pass.
  DWORD code = 99;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(thread);
}

}  // namespace
}  // namespace platform
