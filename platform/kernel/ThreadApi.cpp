// CreateThread and the calls on thread handles. A thread is a host thread
// (pthread) that owns a shared reference to its ThreadObject until it
// ends; its end is recorded by a guard on its stack, so that ExitThread,
// which unwinds the stack, is seen like a return.
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "kernel/KernelHandles.h"
#include "kernel/ThreadObject.h"
#include "platform/Threads.h"

namespace platform {
namespace {

thread_local DWORD exitThreadCode = 0;
// Whether the calling thread runs under an EndGuard (CreateThread's threads).
thread_local bool guarded = false;

struct ThreadStart {
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
  std::shared_ptr<ThreadObject> object;
  std::mutex lock;
  std::condition_variable started;
  bool ready = false;
};

class EndGuard {
 public:
  explicit EndGuard(std::shared_ptr<ThreadObject> object) : object_(std::move(object)) {}
  ~EndGuard() { object_->Ended(returned_ ? code_ : exitThreadCode); }
  EndGuard(const EndGuard&) = delete;
  EndGuard& operator=(const EndGuard&) = delete;
  void Returned(DWORD code) {
    code_ = code;
    returned_ = true;
  }

 private:
  std::shared_ptr<ThreadObject> object_;
  DWORD code_ = 0;
  bool returned_ = false;
};

void* RunThread(void* raw) {
  auto* start = static_cast<ThreadStart*>(raw);
  const LPTHREAD_START_ROUTINE routine = start->start;
  const LPVOID parameter = start->parameter;
  std::shared_ptr<ThreadObject> object = start->object;
  object->SetThreadId(::gettid());
  AdoptThreadObject(object);
  {
    std::lock_guard guard(start->lock);
    start->ready = true;
    start->started.notify_all();
  }
  // `start` belongs to the creator from here on.
  guarded = true;
  EndGuard guard(std::move(object));
  guard.Returned(routine(parameter));
  return nullptr;
}

}  // namespace
}  // namespace platform

using platform::ThreadObject;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if ((flags & CREATE_SUSPENDED) != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto object = std::make_shared<ThreadObject>();
  HANDLE handle = platform::InsertHandle(object);
  if (handle == nullptr) return nullptr;
  platform::ThreadStart startInfo{start, parameter, object, {}, {}, false};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (stackSize != 0) pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stackSize, 64 * 1024));
  pthread_t thread;
  const int failed = ::pthread_create(&thread, &attributes, &platform::RunThread, &startInfo);
  pthread_attr_destroy(&attributes);
  if (failed != 0) {
    CloseHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::unique_lock lock(startInfo.lock);
  startInfo.started.wait(lock, [&] { return startInfo.ready; });
  if (threadId != nullptr) *threadId = static_cast<DWORD>(object->ThreadId());
  return handle;
}

void ExitThread(DWORD exitCode) {
  platform::exitThreadCode = exitCode;
  // A thread CreateThread did not start has no guard on its stack.
  if (!platform::guarded) ThreadObject::Current()->Ended(exitCode);
  ::pthread_exit(nullptr);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto object = platform::KernelObjectAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = object->ExitCode();
  return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  auto object = platform::KernelObjectAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!object->SetPriority(priority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  auto object = platform::KernelObjectAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  return object->Priority();
}

HANDLE GetCurrentThread() { return platform::kCurrentThreadHandle; }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::gettid()); }
