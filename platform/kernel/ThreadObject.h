#pragma once
// A thread of this process as a kernel object: signalled when it ends,
// with its exit code and the priority the program gave it.

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <optional>

#include "kernel/Waitable.h"
#include "platform/Threads.h"

namespace platform {

class ThreadObject : public Waitable {
 public:
  explicit ThreadObject(pid_t threadId = 0) : threadId_(threadId) {}

  const char* Kind() const override { return "thread"; }
  bool Ready() const override { return exitCode_.has_value(); }

  // The object of the calling thread: the one CreateThread made for it, or
  // one made on first use for a thread started otherwise.
  static std::shared_ptr<ThreadObject> Current();

  pid_t ThreadId() const { return threadId_.load(); }
  void SetThreadId(pid_t id) { threadId_ = id; }
  // STILL_ACTIVE while running. Thread-safe.
  DWORD ExitCode() const;
  // The thread ended with code; wakes its waiters. Once only.
  void Ended(DWORD code);

  // Records priority (0-7) and applies the matching nice value where the
  // host allows; false for a value outside 0-7.
  bool SetPriority(int priority);
  int Priority() const { return priority_.load(); }

 private:
  std::atomic<pid_t> threadId_;
  std::optional<DWORD> exitCode_;  // guarded by the core lock
  std::atomic<int> priority_{THREAD_PRIORITY_NORMAL};
};

// Makes the calling thread's object the given one (CreateThread's threads).
void AdoptThreadObject(std::shared_ptr<ThreadObject> object);

}  // namespace platform
