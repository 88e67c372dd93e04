#include "kernel/ThreadObject.h"

#include <sys/resource.h>
#include <unistd.h>

#include <array>

namespace platform {
namespace {

thread_local std::shared_ptr<ThreadObject> currentThread;

// Nice values for the handheld's priorities, most urgent first. Normal is
// the host's default, so a program that never sets one changes nothing.
constexpr std::array<int, 8> kNiceOf{-10, -5, -2, 0, 2, 5, 10, 19};

}  // namespace

std::shared_ptr<ThreadObject> ThreadObject::Current() {
  if (!currentThread) currentThread = std::make_shared<ThreadObject>(::gettid());
  return currentThread;
}

void AdoptThreadObject(std::shared_ptr<ThreadObject> object) { currentThread = std::move(object); }

DWORD ThreadObject::ExitCode() const {
  std::lock_guard core(WaitCore::Lock());
  return exitCode_.value_or(STILL_ACTIVE);
}

void ThreadObject::Ended(DWORD code) {
  WaitCore::Signal(*this, [&] {
    if (!exitCode_) exitCode_ = code;
  });
}

bool ThreadObject::SetPriority(int priority) {
  if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) return false;
  priority_ = priority;
  // On Linux a thread's nice value is its own. Raising urgency needs
  // CAP_SYS_NICE (or a raised RLIMIT_NICE); without it the priority is only
  // recorded, which is what the handheld's programs can observe anyway.
  const pid_t id = threadId_.load();
  if (id != 0 && !Ready())
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(id), kNiceOf[static_cast<std::size_t>(priority)]);
  return true;
}

}  // namespace platform
