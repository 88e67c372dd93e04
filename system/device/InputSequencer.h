#pragma once
// Puts the input of each page back into the order its user made it.
//
// A page sends its pen, key and button events in numbered batches over HTTP,
// whose requests the control server answers on a pool of threads: two
// batches sent close together can reach the window server in either order,
// and a pen up handled before its pen down loses the tap. Each page names
// itself with a stream id and numbers its batches 1, 2, 3, ...; the
// sequencer lets a batch through only when every lower number of its stream
// has been through, and never lets a number through twice.
//
// A batch whose predecessor never comes (its request died on the way) waits
// at most the gap wait, then goes through and the missing numbers are given
// up, so one lost request cannot stall the page's input for good.
//
// Thread-safe: Run may be called from any number of threads at once.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace platform::device {

class InputSequencer {
 public:
  enum class Outcome {
    kApplied,    // apply ran for this batch
    kDuplicate,  // this number (or a later one) of the stream already went through; apply did not run
  };

  // At most this many streams are remembered; the one used longest ago is
  // forgotten first.
  static constexpr std::size_t kMaxStreams = 64;

  explicit InputSequencer(std::chrono::milliseconds gapWait) : gapWait_(gapWait) {}

  // Waits for batch `sequence` of `stream` to have its turn, runs apply and
  // marks the batch done. apply runs under the sequencer's lock, so batches
  // of all streams are applied one at a time. Number 0 is never applied.
  Outcome Run(const std::string& stream, std::uint64_t sequence, const std::function<void()>& apply);

  // Batches waiting for their turn now.
  std::size_t Waiting() const;

 private:
  struct Stream {
    std::uint64_t last = 0;  // the highest number that went through
    std::uint64_t used = 0;  // when it was last used, in Run calls
  };

  Stream& Find(const std::string& stream);

  const std::chrono::milliseconds gapWait_;
  mutable std::mutex mutex_;
  std::condition_variable turn_;
  std::map<std::string, Stream> streams_;
  std::uint64_t calls_ = 0;
  std::size_t waiting_ = 0;
};

}  // namespace platform::device
