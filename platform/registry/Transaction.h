#pragma once
// A transaction on the registry connection, rolled back unless committed.
// Writes take the database's write lock at the start (BEGIN IMMEDIATE), so a
// busy database is waited for up front instead of failing half-way. Begun
// while another transaction is open, it joins that one: the outer owner
// commits or rolls back, which lets an import apply many changes at once.

#include "registry/RegistrySql.h"

namespace platform {

class Transaction {
 public:
  enum class Mode { Read, Write };

  static Result<Transaction> Begin(StatementCache& cache, Mode mode);

  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  // Commits an owned transaction; does nothing for a joined one.
  Result<void> Commit();

 private:
  Transaction(StatementCache* cache, bool owner) : cache_(cache), owner_(owner) {}
  StatementCache* cache_;
  bool owner_;
};

}  // namespace platform
