#pragma once
// A transaction on the registry connection, rolled back unless committed.
// Writes take the database's write lock at the start (BEGIN IMMEDIATE), so a
// busy database is waited for up front instead of failing half-way, and mark
// the device's change counter from their start to their end. Begun while
// another transaction is open, it joins that one: the outer owner commits or
// rolls back, which lets an import apply many changes at once.

#include "registry/RegistryConnection.h"

namespace platform {

class Transaction {
 public:
  enum class Mode { Read, Write };

  static Result<Transaction> Begin(RegistryConnection& connection, Mode mode);

  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  // Commits an owned transaction; does nothing for a joined one.
  Result<void> Commit();
  // After the commit of an owned write: the change counter's new value when
  // this transaction was the only write since the value before it (two
  // less), so a reader's cache of that value can be carried forward.
  std::optional<std::uint64_t> SoleWriteVersion() const { return soleWriteVersion_; }

 private:
  Transaction(RegistryConnection* connection, bool owner, Mode mode)
      : connection_(connection), owner_(owner), mode_(mode) {}
  // Marks the end of an owned write on the change counter.
  void Finish();

  RegistryConnection* connection_;
  bool owner_;
  Mode mode_;
  std::uint64_t counterBefore_ = 1;
  std::optional<std::uint64_t> soleWriteVersion_;
};

}  // namespace platform
