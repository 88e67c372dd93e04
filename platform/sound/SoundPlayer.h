#pragma once
// Runs host players: one sound at a time plays asynchronously, as on the
// handheld, where a new sound cuts the one before it short.

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Result.h"

namespace platform {

class SoundPlayer {
 public:
  static SoundPlayer& Instance();
  ~SoundPlayer();

  // Stops any asynchronous sound, plays the command and waits for it; the
  // result as ReapPlayer names it.
  std::string PlaySync(const std::vector<std::string>& command);
  // Stops any asynchronous sound and starts this one (again and again while
  // loop holds, until stopped).
  Result<void> PlayAsync(const std::vector<std::string>& command, bool loop);
  // Stops the asynchronous sound, if any, and waits until its player ended.
  void Stop();
  bool Busy();

 private:
  SoundPlayer() = default;

  std::mutex lock_;
  std::thread worker_;  // guarded by lock_; joined by Stop
  pid_t child_ = 0;     // the running player, 0 when none
  bool ended_ = true;   // the child has ended (it must no longer be signalled)
  bool stop_ = false;
};

}  // namespace platform
