#include "registry/Transaction.h"

#include <utility>

namespace platform {

Result<Transaction> Transaction::Begin(StatementCache& cache, Mode mode) {
  if (cache.database().InTransaction()) return Transaction(&cache, false);
  auto begin = cache.Get(mode == Mode::Write ? Sql::BeginWrite : Sql::BeginRead);
  if (!begin) return begin.error();
  if (auto run = StatementRun(**begin).Run(); !run) return run.error();
  return Transaction(&cache, true);
}

Transaction::Transaction(Transaction&& other) noexcept
    : cache_(std::exchange(other.cache_, nullptr)), owner_(std::exchange(other.owner_, false)) {}

Transaction::~Transaction() {
  if (cache_ == nullptr || !owner_ || !cache_->database().InTransaction()) return;
  if (auto rollback = cache_->Get(Sql::Rollback)) {
    (void)StatementRun(**rollback).Run();
  }
}

Result<void> Transaction::Commit() {
  if (cache_ == nullptr || !owner_) return {};
  auto commit = cache_->Get(Sql::Commit);
  if (!commit) return commit.error();
  if (auto run = StatementRun(**commit).Run(); !run) return run.error();
  cache_ = nullptr;
  return {};
}

}  // namespace platform
