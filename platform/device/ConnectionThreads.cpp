#include "device/ConnectionThreads.h"

namespace platform::device {

ConnectionThreads::~ConnectionThreads() { shutdown(); }

void ConnectionThreads::enqueue(std::function<void()> fn) {
  std::unique_lock lock(mutex_);
  JoinFinished(lock);
  if (threads_.size() >= limit_) {
    waiting_.push_back(std::move(fn));
    return;
  }
  std::thread thread([this, task = std::move(fn)]() mutable { Work(std::move(task)); });
  const std::thread::id id = thread.get_id();
  threads_.emplace(id, std::move(thread));
}

void ConnectionThreads::Work(std::function<void()> fn) {
  for (;;) {
    fn();
    std::lock_guard lock(mutex_);
    if (waiting_.empty()) {
      // The thread is joined by whoever takes the lock next; it only has to
      // return from here.
      finished_.push_back(std::this_thread::get_id());
      idle_.notify_all();
      return;
    }
    fn = std::move(waiting_.front());
    waiting_.pop_front();
  }
}

void ConnectionThreads::JoinFinished(std::unique_lock<std::mutex>& lock) {
  std::vector<std::thread> ended;
  for (const std::thread::id id : finished_) {
    auto it = threads_.find(id);
    if (it == threads_.end()) continue;
    ended.push_back(std::move(it->second));
    threads_.erase(it);
  }
  finished_.clear();
  // A finished thread may still need the lock to return; join without it.
  lock.unlock();
  for (std::thread& thread : ended) thread.join();
  lock.lock();
}

void ConnectionThreads::shutdown() {
  std::unique_lock lock(mutex_);
  for (;;) {
    JoinFinished(lock);
    if (threads_.empty()) return;
    idle_.wait(lock, [this] { return !finished_.empty(); });
  }
}

}  // namespace platform::device
