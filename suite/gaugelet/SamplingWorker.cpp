/*
 * Runs each bank's reading off the window thread: Start makes an auto-reset event and a
 * below-normal thread, and Wake signals the event. Each wake runs pass_ once and, when it asks,
 * repaint_. Every pass is counted under lock_, and done_ is notified, so WaitForPasses can block
 * until a count is reached. Stop sets stopping_, signals the event and joins the thread. SampleDue
 * picks which banks read on a given tick.
 */
#include "SamplingWorker.h"

#include <platform/Handles.h>
#include <platform/Synch.h>
#include <platform/Threads.h>

#include <chrono>

#include "GaugeletSettings.h"

namespace gaugelet {

SamplingWorker::SamplingWorker(std::function<bool()> pass, std::function<void()> repaint)
    : pass_(std::move(pass)), repaint_(std::move(repaint)) {}

SamplingWorker::~SamplingWorker() { Stop(); }

bool SamplingWorker::Start() {
  // A second Start while the thread exists changes nothing; stopping_ is cleared so that a restart
  // after Stop keeps running.
  if (thread_ != nullptr) return true;
  stopping_ = false;
  // Auto-reset: each wait takes one signal, and signals sent during a pass leave just one more
  // pass.
  wake_ = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (wake_ == nullptr) return false;
  thread_ = CreateThread(nullptr, 0, Main, this, 0, nullptr);
  if (thread_ == nullptr) {
    // Closing the event when the thread fails keeps Wake a no-op and lets a later Start try again.
    CloseHandle(wake_);
    wake_ = nullptr;
    return false;
  }
  SetThreadPriority(thread_, THREAD_PRIORITY_BELOW_NORMAL);
  return true;
}

void SamplingWorker::Wake() {
  if (wake_ != nullptr) SetEvent(wake_);
}

void SamplingWorker::Stop() {
  if (thread_ == nullptr) return;
  // The flag is set before the signal so that the woken thread returns instead of running a pass;
  // the join waits out any pass in progress.
  stopping_ = true;
  SetEvent(wake_);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  CloseHandle(wake_);
  thread_ = nullptr;
  wake_ = nullptr;
}

DWORD SamplingWorker::Main(LPVOID self) {
  auto* worker = static_cast<SamplingWorker*>(self);
  for (;;) {
    WaitForSingleObject(worker->wake_, INFINITE);
    if (worker->stopping_) return 0;
    if (worker->pass_()) worker->repaint_();
    {
      std::lock_guard guard(worker->lock_);
      // Counted even when pass_ asked for no repaint, so the count follows wakes, not repaints.
      ++worker->passes_;
    }
    worker->done_.notify_all();
  }
}

std::uint64_t SamplingWorker::Passes() const {
  std::lock_guard guard(lock_);
  return passes_;
}

bool SamplingWorker::WaitForPasses(std::uint64_t count, unsigned timeoutMs) const {
  std::unique_lock guard(lock_);
  // The predicate covers spurious wakeups; false when fewer than count passes are done after
  // timeoutMs.
  return done_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return passes_ >= count; });
}

bool SampleDue(int kind, std::uint64_t tick, unsigned updateSeconds) {
  if (kind == static_cast<int>(BankKind::kClock) || updateSeconds <= 1) return true;
  // With updateSeconds 5, ticks 0, 5 and 10 read and the others skip; 0 or 1 reads on every tick.
  return tick % updateSeconds == 0;
}

}  // namespace gaugelet
