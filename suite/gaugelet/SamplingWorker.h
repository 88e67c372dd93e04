#pragma once
// The thread that reads the banks' sources, so that the Today screen's
// thread never waits on a device query. It sleeps on an auto-reset event;
// the item's one-second timer wakes it, and each wake runs one pass.
// A pass that asks for a repaint has the item window invalidated (from the
// worker, without erasing): the worker never paints.

#include <platform/Types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace gaugelet {

class SamplingWorker {
 public:
  // pass runs on the worker at each wake and returns whether to repaint;
  // repaint runs on the worker after such a pass.
  SamplingWorker(std::function<bool()> pass, std::function<void()> repaint);
  ~SamplingWorker();
  SamplingWorker(const SamplingWorker&) = delete;
  SamplingWorker& operator=(const SamplingWorker&) = delete;

  // Starts the thread at below-normal priority. False when it could not be
  // made.
  bool Start();
  // Wakes the worker for one pass; wakes while a pass runs fold into one.
  void Wake();
  // Ends the thread and waits for it.
  void Stop();
  bool Running() const { return thread_ != nullptr; }

  // Passes completed, and a wait for a number of them (false after
  // timeoutMs without).
  std::uint64_t Passes() const;
  bool WaitForPasses(std::uint64_t count, unsigned timeoutMs) const;

 private:
  static DWORD Main(LPVOID self);

  std::function<bool()> pass_;
  std::function<void()> repaint_;
  HANDLE wake_ = nullptr;
  HANDLE thread_ = nullptr;
  std::atomic<bool> stopping_{false};
  mutable std::mutex lock_;
  mutable std::condition_variable done_;
  std::uint64_t passes_ = 0;
};

// Whether a bank reads its source on this tick: the clock every second,
// the others every updateSeconds (the "Update (sec)" setting).
bool SampleDue(int kind, std::uint64_t tick, unsigned updateSeconds);

}  // namespace gaugelet
