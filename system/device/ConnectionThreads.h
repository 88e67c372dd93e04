#pragma once
// The control API's connections, each on a thread of its own.
//
// A connection may stay silent until its time-out, or carry an event stream
// or a held key for many seconds. On a fixed pool a few such connections
// would take every thread and leave ordinary calls waiting; here they cost
// one thread each, and only when more than `limit` connections are open at
// once do new ones wait for a thread to end. Threads that finish wait for
// the next connection (up to a few of them), so a new connection is served
// as soon as one that was kept open.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace platform::device {

class ConnectionThreads final : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(std::size_t limit) : limit_(limit) {}
  ~ConnectionThreads() override;

  // Runs fn on a waiting thread, else on a new one, or queues it when
  // `limit` threads are busy; a thread that finishes takes the oldest
  // queued task.
  void enqueue(std::function<void()> fn) override;
  // Waits for every running and queued task; the server has stopped
  // accepting by then.
  void shutdown() override;

 private:
  void Work();
  // Joins the threads that have finished their work. Called with the lock.
  void JoinFinished(std::unique_lock<std::mutex>& lock);

  // How many finished threads wait for the next connection.
  static constexpr std::size_t kKeptWaiting = 8;

  const std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> waiting_;
  std::map<std::thread::id, std::thread> threads_;
  std::vector<std::thread::id> finished_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace platform::device
