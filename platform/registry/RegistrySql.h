#pragma once
// Every statement the registry runs, prepared once per connection and kept.

#include <array>
#include <cstddef>

#include "registry/Sqlite.h"

namespace platform {

enum class Sql : std::size_t {
  BeginWrite,
  BeginRead,
  Commit,
  Rollback,
  FindChild,
  KeyExists,
  InsertKey,
  TouchKey,
  DeleteTreeValues,
  DeleteTreeKeys,
  QueryValue,
  UpsertValue,
  DeleteValue,
  SubKeyAt,
  ValueAt,
  KeyInfo,
  SubKeys,
  Values,
  Count
};

// The prepared statements of one connection, made on first use. The cache
// must not outlive the connection.
class StatementCache {
 public:
  explicit StatementCache(Database& db) : db_(&db) {}

  Result<Statement*> Get(Sql which);
  Database& database() const { return *db_; }

 private:
  Database* db_;
  std::array<Statement, static_cast<std::size_t>(Sql::Count)> statements_;
};

}  // namespace platform
