#include "device/BacklightKeeper.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdio>

#include "platform/Backlight.h"
#include "platform/Errors.h"
#include "platform/Synch.h"

namespace platform::device {
namespace {

constexpr std::size_t kEventPage = 4096;
constexpr std::uint32_t kSignalled = 1;

}  // namespace

// The event's state word, mapped as every holder maps it, and the wakes the
// window server hands over. An auto-reset set is taken with a
// compare-and-swap on the word, so exactly one waiter on the device takes
// it; a pulse leaves the word clear and is counted instead.
struct BacklightKeeper::Waiting {
  std::mutex lock;
  std::condition_variable woken;
  void* word = MAP_FAILED;
  unsigned pulses = 0;
  bool stop = false;

  ~Waiting() {
    if (word != MAP_FAILED) ::munmap(word, kEventPage);
  }
  bool TakeSet() {
    std::atomic_ref<std::uint32_t> state(*static_cast<std::uint32_t*>(word));
    std::uint32_t now = state.load();
    while ((now & kSignalled) != 0) {
      if (state.compare_exchange_weak(now, now & ~kSignalled)) return true;
    }
    return false;
  }
  // Waits for a set or pulse; false once stopped.
  bool Wait() {
    std::unique_lock guard(lock);
    woken.wait(guard, [this] { return stop || pulses > 0 || TakeSet(); });
    if (stop) return false;
    if (pulses > 0) --pulses;
    return true;
  }
};

BacklightKeeper::BacklightKeeper(std::function<void()> changed)
    : changed_(std::move(changed)), waiting_(std::make_shared<Waiting>()) {}

BacklightKeeper::~BacklightKeeper() { Stop(); }

Result<void> BacklightKeeper::Start(WindowServer& windows) {
  std::weak_ptr<Waiting> waiting = waiting_;
  auto memory = windows.WatchEvent(kBacklightChangeEvent, [waiting](std::uint32_t action) {
    auto shared = waiting.lock();
    if (!shared) return;
    std::lock_guard guard(shared->lock);
    if (action == EVENT_PULSE) ++shared->pulses;
    shared->woken.notify_all();
  });
  if (!memory) return memory.error();
  void* word = ::mmap(nullptr, kEventPage, PROT_READ | PROT_WRITE, MAP_SHARED, *memory, 0);
  if (word == MAP_FAILED) return MakeError(ERROR_NOT_ENOUGH_MEMORY, "cannot map the backlight event");
  waiting_->word = word;
  // A set from now on stays in the word until the thread takes it.
  Apply();
  thread_ = std::thread([this] { Run(); });
  return {};
}

void BacklightKeeper::Stop() {
  {
    std::lock_guard guard(waiting_->lock);
    waiting_->stop = true;
  }
  waiting_->woken.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BacklightKeeper::Run() {
  while (waiting_->Wait()) Apply();
}

BacklightKeeper::Brightness BacklightKeeper::Now() const {
  std::lock_guard guard(lock_);
  return brightness_;
}

DWORD BacklightKeeper::ViewerPercent() const {
  const Brightness now = Now();
  return now.host ? 100 : now.percent;
}

void BacklightKeeper::Apply() {
  const DWORD percent = WantedBacklightPercent();
  Brightness applied{percent, false};
  if (BacklightIsHardware()) {
    applied.host = SetBacklightLevel(percent) != FALSE;
    if (!applied.host) {
      std::fprintf(stderr,
                   "voltora-device: the host's backlight cannot be set (error %u); the viewer dims its picture to "
                   "%u%% instead\n",
                   static_cast<unsigned>(GetLastError()), static_cast<unsigned>(percent));
    }
  } else if (!SetBacklightLevel(percent)) {
    // The device's own brightness still changes; only the record that
    // GetBacklightLevel reads was not written.
    std::fprintf(stderr, "voltora-device: the backlight level could not be stored (error %u)\n",
                 static_cast<unsigned>(GetLastError()));
  }
  bool changed = false;
  {
    std::lock_guard guard(lock_);
    changed = !(brightness_ == applied);
    brightness_ = applied;
  }
  if (changed && changed_) changed_();
}

}  // namespace platform::device
