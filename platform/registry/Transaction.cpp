/*
 * Gives the registry connection transactions that roll back unless committed. Begin either joins a
 * transaction that is already open on the database, without owning it, or runs the BEGIN statement
 * for the mode and owns the result. Only an owned write sets connection.writing and brackets its
 * work with changes.BeginWrite and EndWrite. Commit and the destructor both end through Finish.
 */
#include "registry/Transaction.h"

#include <optional>
#include <utility>

namespace platform {

Result<Transaction> Transaction::Begin(RegistryConnection& connection, Mode mode) {
  // A joined transaction is not the owner, so its Commit and destructor leave the outer
  // transaction alone.
  if (connection.db.InTransaction()) return Transaction(&connection, false, mode);
  auto begin = connection.statements.Get(mode == Mode::Write ? Sql::BeginWrite : Sql::BeginRead);
  if (!begin) return begin.error();
  if (auto run = StatementRun(**begin).Run(); !run) return run.error();
  Transaction transaction(&connection, true, mode);
  if (mode == Mode::Write) {
    connection.writing = true;
    transaction.counterBefore_ = connection.changes.BeginWrite();
  }
  return transaction;
}

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      owner_(std::exchange(other.owner_, false)),
      mode_(other.mode_),
      counterBefore_(other.counterBefore_),
      soleWriteVersion_(other.soleWriteVersion_) {}

Transaction::~Transaction() {
  if (connection_ == nullptr || !owner_) return;
  if (connection_->db.InTransaction()) {
    // A failed rollback cannot be reported from a destructor, so it is ignored; the write marking
    // still ends below.
    if (auto rollback = connection_->statements.Get(Sql::Rollback)) (void)StatementRun(**rollback).Run();
  }
  Finish();
}

Result<void> Transaction::Commit() {
  if (connection_ == nullptr || !owner_) return {};
  auto commit = connection_->statements.Get(Sql::Commit);
  if (!commit) return commit.error();
  if (auto run = StatementRun(**commit).Run(); !run) return run.error();
  Finish();
  // Clearing connection_ makes the destructor skip its rollback and a second Finish.
  connection_ = nullptr;
  return {};
}

void Transaction::Finish() {
  if (mode_ != Mode::Write) return;
  connection_->writing = false;
  const std::uint64_t after = connection_->changes.EndWrite();
  // The new counter value is kept only when the value from BeginWrite passes
  // ChangeCounter::IsStable.
  if (ChangeCounter::IsStable(counterBefore_)) soleWriteVersion_ = after;
}

}  // namespace platform
