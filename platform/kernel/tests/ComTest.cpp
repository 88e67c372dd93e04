// CoInitializeEx and CoUninitialize: the per-thread count and its answers.
#include <gtest/gtest.h>

#include "platform/Com.h"
#include "platform/Handles.h"
#include "platform/Synch.h"
#include "platform/Threads.h"

namespace {

// Balances whatever a failed check left initialised on this thread (the
// count never goes below 0).
void UninitialiseAll() {
  // Sixteen is more than any test here raises the count to. Extra calls do nothing once the count
  // is 0.
  for (int i = 0; i < 16; ++i) CoUninitialize();
}

// The count goes 1, 2, 3, then back to 1 and up to 2, then to 0. After that S_OK makes it 1, two
// calls bring it back to 0, and S_OK makes it 1 again.
TEST(Com, FirstCallIsOkLaterOnesFalseAndUninitialiseBalances) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "one call is still open";
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "the count went back to 0";
  CoUninitialize();
  CoUninitialize();  // one too many does nothing
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  UninitialiseAll();
}

TEST(Com, EachThreadHasItsOwnCount) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  HRESULT other = E_FAIL;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID result) -> DWORD {
        *static_cast<HRESULT*>(result) = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CoUninitialize();
        return 0;
      },
      &other, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // The wait ensures the thread has written `other` before it is read.
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(other, S_OK);
  // The main thread's own count is still 1.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  UninitialiseAll();
}

TEST(Com, RefusalsAreNotCounted) {
  int reserved = 0;
  struct Case {
    LPVOID reserved;
    DWORD model;
    HRESULT expected;
  };
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  // The cases are a non-null reserved pointer, an unknown model bit, and a different model while
  // one is in force.
  for (const Case c : {Case{&reserved, COINIT_MULTITHREADED, E_INVALIDARG}, Case{nullptr, 0x8, E_INVALIDARG},
                       Case{nullptr, COINIT_APARTMENTTHREADED, RPC_E_CHANGED_MODE}}) {
    EXPECT_EQ(CoInitializeEx(c.reserved, c.model), c.expected) << c.model;
  }
  CoUninitialize();
  // A single call took the count to 0, so a new model is accepted.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK) << "only the first call was counted";
  UninitialiseAll();
}

}  // namespace
