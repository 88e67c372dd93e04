#pragma once
// Owning wrappers for an SQLite connection and its prepared statements, and
// the translation of SQLite's result codes into the platform's errors.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace platform {

// One connection to a database file. Move-only; closes on destruction.
class Database {
 public:
  enum class Missing { kCreate, kFail };
  // Opens the file for reading and writing, creating it when missing only
  // with Missing::kCreate. Opening never reads or changes the content;
  // damage shows on the first statement.
  static Result<Database> Open(const std::filesystem::path& path, Missing missing);

  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  sqlite3* get() const { return db_; }
  const std::filesystem::path& path() const { return path_; }
  // Runs statements that return no rows (pragmas, schema).
  Result<void> Execute(const char* sql);
  // The error for result code rc of the last call on this connection.
  Error Failure(int rc, std::string_view doing) const;
  bool InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
  int Changes() const { return sqlite3_changes(db_); }
  // Closing will leave the write-ahead log as it is, not fold it into the
  // database file: for a file found damaged, whose log may hold the only
  // copy of the latest writes.
  void KeepLogOnClose();
  // From now on the file at path() must stay the one with this device and
  // inode, with content. A wait for another process's lock first looks
  // whether it still is (and waits up to busyMs if so); a file that was
  // emptied or replaced makes the wait end at once and every failure
  // ERROR_BADDB, since waiting cannot help it. Call once the object has its
  // final place: the busy handler keeps its address.
  void WatchFile(std::uint64_t device, std::uint64_t inode, int busyMs);
  // Whether the watched file is still there, the same, with content (one
  // lstat); true when nothing is watched.
  bool FileSound() const;
  // Whether a wait or a failure found the watched file emptied or replaced.
  bool FileLost() const { return lost_; }

 private:
  Database(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}
  static int OnBusy(void* self, int count);

  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
  bool watching_ = false;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  int busyMs_ = 0;
  std::chrono::steady_clock::time_point busySince_;
  mutable bool lost_ = false;
};

// A prepared statement, kept for reuse. Move-only; finalized on destruction.
class Statement {
 public:
  static Result<Statement> Prepare(Database& db, const char* sql);

  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  Database& database() const { return *db_; }

 private:
  Statement(sqlite3_stmt* stmt, Database* db) : stmt_(stmt), db_(db) {}
  sqlite3_stmt* stmt_ = nullptr;
  Database* db_ = nullptr;
};

// One run of a prepared statement: binds parameters (1-based), steps through
// rows and resets the statement when it goes out of scope, so the statement
// never holds a read snapshot or bound data beyond its use. Bound blobs and
// text are not copied: they must outlive the run.
class StatementRun {
 public:
  explicit StatementRun(Statement& statement) : stmt_(statement.get()), db_(&statement.database()) {}
  StatementRun(const StatementRun&) = delete;
  StatementRun& operator=(const StatementRun&) = delete;
  ~StatementRun();

  StatementRun& Bind(int index, std::int64_t value);
  StatementRun& Bind(int index, std::span<const std::uint8_t> bytes);
  StatementRun& Bind(int index, std::u16string_view text);  // as UTF-16 bytes in a blob

  // true when a row is ready, false when the statement is done.
  Result<bool> Step();
  // Runs a statement that returns no rows.
  Result<void> Run();

  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::span<const std::uint8_t> Bytes(int column) const;
  std::u16string Text(int column) const;  // a name stored by Bind(u16string_view)

 private:
  sqlite3_stmt* stmt_;
  Database* db_;
  int bindError_ = SQLITE_OK;  // reported by the next Step()
};

// Maps an SQLite result code to the platform's registry error codes.
DWORD RegistryErrorCode(int rc);

}  // namespace platform
