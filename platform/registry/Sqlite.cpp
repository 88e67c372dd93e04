/*
 * Wraps one SQLite connection and its prepared statements for the registry, and turns SQLite
 * result codes into the platform's error codes and messages. Database::Open opens the file and
 * turns on extended result codes, which is why every code is masked with 0xff before it is mapped.
 * WatchFile installs a busy handler that first checks, with lstat, that the file is still the same
 * and still has content. A lost file sets a sticky flag that makes every later Failure report
 * ERROR_BADDB. Statement holds a persistent prepared statement; StatementRun binds values, steps,
 * and resets the statement when it ends. A bind error is held back and reported by the next Step.
 */
#include "registry/Sqlite.h"

#include <sys/stat.h>

#include <bit>
#include <cstring>
#include <thread>
#include <utility>

namespace platform {

// Names are stored as the bytes of their UTF-16 code units; the database
// must read the same on every host that shares it.
static_assert(std::endian::native == std::endian::little, "the registry stores UTF-16LE names");

// Extended codes keep the primary code in the low byte, so masking groups them:
// SQLITE_BUSY_SNAPSHOT (517) & 0xff is 5, SQLITE_BUSY, which maps to ERROR_TIMEOUT.
DWORD RegistryErrorCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      return ERROR_BADDB;
    case SQLITE_CORRUPT:
      return ERROR_REGISTRY_CORRUPT;
    case SQLITE_CANTOPEN:
      return ERROR_CANTOPEN;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_TIMEOUT;
    case SQLITE_NOMEM:
      return ERROR_OUTOFMEMORY;
    case SQLITE_TOOBIG:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_REGISTRY_IO_FAILED;
  }
}

Result<Database> Database::Open(const std::filesystem::path& path, Missing missing) {
  sqlite3* db = nullptr;
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (missing == Missing::kCreate ? SQLITE_OPEN_CREATE : 0);
  // sqlite3_open_v2 can hand back a handle even when it fails; that handle holds the better
  // message and must still be closed.
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = "cannot open the registry database " + path.string() + ": " +
                          (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // db may be null here, and closing a null handle does nothing.
    sqlite3_close(db);
    return MakeError(RegistryErrorCode(rc), std::move(message));
  }
  // Without this, callers would see only primary codes, never the SQLITE_IOERR_* and other
  // detailed codes.
  sqlite3_extended_result_codes(db, 1);
  return Database(db, path);
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    sqlite3_close(db_);
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

Database::~Database() { sqlite3_close(db_); }

// Setting a busy handler clears any busy timeout set on the connection, so this handler alone
// decides how long to wait.
void Database::WatchFile(std::uint64_t device, std::uint64_t inode, int busyMs) {
  watching_ = true;
  device_ = device;
  inode_ = inode;
  busyMs_ = busyMs;
  sqlite3_busy_handler(db_, &Database::OnBusy, this);
}

bool Database::FileSound() const {
  if (!watching_) return true;
  struct stat info {};
  // lstat rather than stat, so a symbolic link left at the path counts as a replaced file. A size
  // of 0 counts as lost content.
  const bool sound = ::lstat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size != 0 &&
                     static_cast<std::uint64_t>(info.st_dev) == device_ &&
                     static_cast<std::uint64_t>(info.st_ino) == inode_;
  // lost_ stays set once set. It is mutable so this const check can record it.
  if (!sound) lost_ = true;
  return sound;
}

// SQLite passes count as the number of earlier calls for the same lock wait, so count 0 starts the
// clock. Returning 0 ends the wait with SQLITE_BUSY. With busyMs 100, the first ten waits take
// about 1 ms each and later ones about 10 ms, so roughly nine more run before the limit.
int Database::OnBusy(void* self, int count) {
  auto* db = static_cast<Database*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) db->busySince_ = now;
  // A file that lost its content looks busy for good; no wait helps it.
  if (!db->FileSound()) return 0;
  if (now - db->busySince_ >= std::chrono::milliseconds(db->busyMs_)) return 0;
  // Short waits first, as the lock is usually held for a moment only.
  std::this_thread::sleep_for(std::chrono::milliseconds(count < 10 ? 1 : 10));
  return 1;
}

void Database::KeepLogOnClose() {
  int on = 1;
  // NO_CKPT_ON_CLOSE stops the checkpoint at close. PERSIST_WAL stops the log file from being
  // deleted. Both are needed to leave the log untouched.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &on);
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
}

Result<void> Database::Execute(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Failure(rc, "set up the database");
  return {};
}

Error Database::Failure(int rc, std::string_view doing) const {
  std::string message = "the registry database " + path_.string();
  // A lost file overrides rc whatever it is, because the real cause is the file itself. When
  // nothing is watched, FileSound is true, so only rc counts.
  if (lost_ || !FileSound()) {
    return MakeError(ERROR_BADDB, message +
                                      " is empty or was replaced while in use: it lost what it held; it is "
                                      "treated as damaged and left as it is, with its write-ahead log");
  }
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      message += " is not a registry database (the file is damaged or of another kind); it is left as it is";
      break;
    case SQLITE_CORRUPT:
      message += " is damaged; it is left as it is";
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      message += " stayed busy in another process";
      break;
    default:
      message += " failed";
      break;
  }
  message += " while trying to ";
  message += doing;
  message += ": ";
  // db_ is null after a move, so the text then comes from the code alone.
  message += db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  // For example, SQLITE_CORRUPT gives ERROR_REGISTRY_CORRUPT, with the text "... is damaged; it is
  // left as it is while trying to ...".
  return MakeError(RegistryErrorCode(rc), std::move(message));
}

Result<Statement> Statement::Prepare(Database& db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  // A length of -1 reads sql up to its terminator. PERSISTENT tells SQLite the statement will be
  // kept and reused.
  const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    Error error = db.Failure(rc, "prepare a query");
    // A well-formed database without our tables is not a registry.
    if ((rc & 0xff) == SQLITE_ERROR) error.code = ERROR_BADDB;
    sqlite3_finalize(stmt);
    return error;
  }
  return Statement(stmt, &db);
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), db_(std::exchange(other.db_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

StatementRun::~StatementRun() {
  sqlite3_reset(stmt_);
  // Resetting releases the read snapshot. Clearing the bindings drops the pointers to
  // SQLITE_STATIC data that the caller may free next.
  sqlite3_clear_bindings(stmt_);
}

StatementRun& StatementRun::Bind(int index, std::int64_t value) {
  // The first failing bind wins; later binds are skipped, so Step reports the earliest error.
  if (bindError_ == SQLITE_OK) bindError_ = sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

StatementRun& StatementRun::Bind(int index, std::span<const std::uint8_t> bytes) {
  // A null pointer would bind NULL; an empty value is an empty blob.
  static const std::uint8_t kEmpty = 0;
  const void* data = bytes.empty() ? &kEmpty : bytes.data();
  // sqlite3_bind_blob takes an int length, so a larger span cannot be passed and is reported as
  // SQLITE_TOOBIG.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    bindError_ = SQLITE_TOOBIG;
  } else if (bindError_ == SQLITE_OK) {
    // SQLITE_STATIC makes SQLite use the caller's bytes in place without copying them.
    bindError_ = sqlite3_bind_blob(stmt_, index, data, static_cast<int>(bytes.size()), SQLITE_STATIC);
  }
  return *this;
}

StatementRun& StatementRun::Bind(int index, std::u16string_view text) {
  // Each UTF-16 unit becomes two bytes in native (little-endian) order, so u"Ab" binds a 4-byte
  // blob.
  return Bind(index, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size() * 2));
}

Result<bool> StatementRun::Step() {
  if (bindError_ != SQLITE_OK) return db_->Failure(bindError_, "pass a value to the database");
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return db_->Failure(rc, "read or write the registry");
}

Result<void> StatementRun::Run() {
  auto stepped = Step();
  // Any row the statement returns is ignored; only a failure counts.
  if (!stepped) return stepped.error();
  return {};
}

std::span<const std::uint8_t> StatementRun::Bytes(int column) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  // A zero-length blob comes back as a null pointer, and both cases give an empty span.
  if (data == nullptr || size <= 0) return {};
  return {data, static_cast<std::size_t>(size)};
}

std::u16string StatementRun::Text(int column) const {
  const auto bytes = Bytes(column);
  // An odd byte count drops its last byte: 5 bytes give 2 code units.
  std::u16string text(bytes.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

}  // namespace platform
