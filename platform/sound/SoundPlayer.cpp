/*
 * Keeps at most one asynchronous host player, tracked in child_, ended_ and stop_ under lock_,
 * with a worker thread that waits for it, reaps it and starts it again while looping. PlayAsync
 * and PlaySync both call Stop first, which signals a live child and joins the worker, so a new
 * sound cuts the old one short. A synchronous sound is never stored in child_, so Busy stays false
 * while it plays.
 */
#include "sound/SoundPlayer.h"

#include <csignal>

#include "sound/HostPlayer.h"

namespace platform {

SoundPlayer& SoundPlayer::Instance() {
  // Destroyed at exit, which stops a sound still playing.
  static SoundPlayer player;
  return player;
}

SoundPlayer::~SoundPlayer() { Stop(); }

bool SoundPlayer::Busy() {
  std::lock_guard guard(lock_);
  return child_ != 0 && !ended_;
}

void SoundPlayer::Stop() {
  std::thread worker;
  {
    std::lock_guard guard(lock_);
    stop_ = true;
    // A child that has ended is not reaped yet, so its pid is still ours.
    if (child_ != 0 && !ended_) ::kill(child_, SIGTERM);
    worker = std::move(worker_);
  }
  // The join happens after the lock is released because the worker takes lock_ on every pass;
  // joining while holding it would deadlock.
  if (worker.joinable()) worker.join();
}

std::string SoundPlayer::PlaySync(const std::vector<std::string>& command) {
  Stop();
  auto child = StartPlayer(command);
  if (!child) return "failed: " + child.error().message;
  WaitForPlayerEnd(*child);
  return ReapPlayer(*child);
}

Result<void> SoundPlayer::PlayAsync(const std::vector<std::string>& command, bool loop) {
  Stop();
  std::lock_guard guard(lock_);
  auto first = StartPlayer(command);
  if (!first) return first.error();
  stop_ = false;
  child_ = *first;
  ended_ = false;
  worker_ = std::thread([this, command, loop, child = *first]() mutable {
    while (true) {
      WaitForPlayerEnd(child);
      {
        std::lock_guard ending(lock_);
        ended_ = true;
      }
      ReapPlayer(child);
      std::lock_guard next(lock_);
      if (!loop || stop_) break;
      auto again = StartPlayer(command);
      if (!again) break;
      child = child_ = *again;
      ended_ = false;
    }
    std::lock_guard done(lock_);
    child_ = 0;
  });
  return {};
}

}  // namespace platform
