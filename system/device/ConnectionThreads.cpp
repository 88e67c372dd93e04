#include "device/ConnectionThreads.h"

namespace platform::device {

ConnectionThreads::~ConnectionThreads() { shutdown(); }

void ConnectionThreads::enqueue(std::function<void()> fn) {
  std::unique_lock lock(mutex_);
  JoinFinished(lock);
  waiting_.push_back(std::move(fn));
  // Each waiting thread takes one task; a new thread is needed only when
  // there are more tasks than waiting threads.
  if (idle_ >= waiting_.size()) {
    work_.notify_one();
    return;
  }
  if (threads_.size() >= limit_) return;
  std::thread thread([this] { Work(); });
  const std::thread::id id = thread.get_id();
  threads_.emplace(id, std::move(thread));
}

void ConnectionThreads::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!waiting_.empty()) {
      std::function<void()> fn = std::move(waiting_.front());
      waiting_.pop_front();
      lock.unlock();
      fn();
      fn = nullptr;
      lock.lock();
      continue;
    }
    if (stopping_ || idle_ >= kKeptWaiting) {
      // The thread is joined by whoever takes the lock next; it only has to
      // return from here.
      finished_.push_back(std::this_thread::get_id());
      ended_.notify_all();
      return;
    }
    ++idle_;
    work_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
    --idle_;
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
  stopping_ = true;
  work_.notify_all();
  for (;;) {
    JoinFinished(lock);
    if (threads_.empty()) return;
    ended_.wait(lock, [this] { return !finished_.empty(); });
  }
}

}  // namespace platform::device
