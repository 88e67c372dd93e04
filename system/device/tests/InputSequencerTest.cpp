// The order of a page's input: batches go through in number order whatever
// order they arrive in, never twice, and a lost batch stalls its stream for
// the gap wait only.
#include "device/InputSequencer.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace platform::device {
namespace {

using namespace std::chrono_literals;
using Outcome = InputSequencer::Outcome;

class InputSequencerTest : public ::testing::Test {
 protected:
  // Runs batch `sequence` of `stream`, recording "stream:sequence" when it is applied.
  Outcome Batch(InputSequencer& sequencer, const std::string& stream, std::uint64_t sequence) {
    return sequencer.Run(stream, sequence, [&] { applied_.push_back(stream + ":" + std::to_string(sequence)); });
  }

  // Starts a batch on another thread and returns once it waits for its turn.
  std::future<Outcome> Waiting(InputSequencer& sequencer, const std::string& stream, std::uint64_t sequence) {
    const std::size_t before = sequencer.Waiting();
    auto result = std::async(std::launch::async,
                             [this, &sequencer, stream, sequence] { return Batch(sequencer, stream, sequence); });
    while (sequencer.Waiting() == before) std::this_thread::yield();
    return result;
  }

  std::vector<std::string> applied_;  // written under the sequencer's lock
};

TEST_F(InputSequencerTest, BatchesInOrderGoThroughAndRepeatsDoNot) {
  InputSequencer sequencer(10s);
  struct Case {
    std::uint64_t sequence;
    Outcome outcome;
  };
  const Case cases[] = {{1, Outcome::kApplied},   {2, Outcome::kApplied}, {2, Outcome::kDuplicate},
                        {1, Outcome::kDuplicate}, {3, Outcome::kApplied}, {0, Outcome::kDuplicate}};
  for (const Case& c : cases) EXPECT_EQ(Batch(sequencer, "page", c.sequence), c.outcome) << c.sequence;
  EXPECT_EQ(applied_, (std::vector<std::string>{"page:1", "page:2", "page:3"}));
}

TEST_F(InputSequencerTest, AnEarlyBatchWaitsForItsPredecessor) {
  InputSequencer sequencer(10s);
  // The pen up overtook the pen down on its way.
  auto up = Waiting(sequencer, "page", 2);
  EXPECT_TRUE(applied_.empty());
  EXPECT_EQ(Batch(sequencer, "page", 1), Outcome::kApplied);
  EXPECT_EQ(up.get(), Outcome::kApplied);
  EXPECT_EQ(applied_, (std::vector<std::string>{"page:1", "page:2"}));
}

TEST_F(InputSequencerTest, StreamsDoNotWaitForEachOther) {
  InputSequencer sequencer(10s);
  auto late = Waiting(sequencer, "first", 2);
  EXPECT_EQ(Batch(sequencer, "second", 1), Outcome::kApplied);
  EXPECT_EQ(Batch(sequencer, "first", 1), Outcome::kApplied);
  EXPECT_EQ(late.get(), Outcome::kApplied);
  EXPECT_EQ(applied_, (std::vector<std::string>{"second:1", "first:1", "first:2"}));
}

TEST_F(InputSequencerTest, ALostBatchIsGivenUpAfterTheGapWait) {
  InputSequencer sequencer(0ms);
  EXPECT_EQ(Batch(sequencer, "page", 3), Outcome::kApplied);
  // Batches 1 and 2 come too late: the stream has moved past them.
  EXPECT_EQ(Batch(sequencer, "page", 1), Outcome::kDuplicate);
  EXPECT_EQ(Batch(sequencer, "page", 2), Outcome::kDuplicate);
  EXPECT_EQ(Batch(sequencer, "page", 4), Outcome::kApplied);
  EXPECT_EQ(applied_, (std::vector<std::string>{"page:3", "page:4"}));
}

TEST_F(InputSequencerTest, TheStreamUsedLongestAgoIsForgottenFirst) {
  InputSequencer sequencer(0ms);
  for (std::size_t i = 0; i < InputSequencer::kMaxStreams; ++i) Batch(sequencer, "page" + std::to_string(i), 1);
  Batch(sequencer, "page0", 2);     // page0 used again: page1 is now the oldest
  Batch(sequencer, "newcomer", 1);  // forgets page1
  EXPECT_EQ(Batch(sequencer, "page0", 2), Outcome::kDuplicate);
  EXPECT_EQ(Batch(sequencer, "page1", 1), Outcome::kApplied);
}

}  // namespace
}  // namespace platform::device
