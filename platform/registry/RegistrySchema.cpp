#include "registry/RegistrySchema.h"

#include <chrono>
#include <string>
#include <thread>

namespace platform {
namespace {

constexpr int kBusyTimeoutMs = kRegistryBusyMs;

// Keys form a tree through parent (null for the three roots). Names are kept
// as given and, folded to one case, as the lookup key, so names compare
// without case but read back as created. Key ids are never reused
// (AUTOINCREMENT): an open handle names its key by id, and a deleted key's id
// must not come back as some other key. Foreign keys are checked at commit,
// which lets a subtree be deleted in any order within its transaction.
constexpr const char* kCreateSchema = R"sql(
CREATE TABLE reg_keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER REFERENCES reg_keys(id) DEFERRABLE INITIALLY DEFERRED,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  class BLOB NOT NULL DEFAULT x'',
  written INTEGER NOT NULL,
  UNIQUE(parent, folded));
CREATE INDEX reg_keys_by_parent ON reg_keys(parent);
CREATE TABLE reg_values(
  id INTEGER PRIMARY KEY,
  key INTEGER NOT NULL REFERENCES reg_keys(id) DEFERRABLE INITIALLY DEFERRED,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  written INTEGER NOT NULL,
  UNIQUE(key, folded));
CREATE INDEX reg_values_by_key ON reg_values(key);
)sql";

struct FileState {
  std::int64_t version = 0;
  std::int64_t objects = 0;  // tables, indexes and the like, of anyone
};

// Both read in one statement, so from one snapshot: read apart, another
// process could create the registry in between and make it look foreign.
Result<FileState> ReadFileState(Database& db) {
  auto statement = Statement::Prepare(
      db, "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_schema)");
  if (!statement) return statement.error();
  StatementRun run(*statement);
  auto row = run.Step();
  if (!row) return row.error();
  if (!*row) return FileState{};
  return FileState{run.Int(0), run.Int(1)};
}

Error ForeignDatabase(const Database& db) {
  return MakeError(ERROR_BADDB, "the registry database " + db.path().string() +
                                    " holds tables of some other program; it is left as it is");
}

Result<void> CreateTables(Database& db) {
  if (auto begun = db.Execute("BEGIN IMMEDIATE"); !begun) return begun;
  // Another process may have created them while this one waited.
  auto state = ReadFileState(db);
  if (!state || state->version != 0 || state->objects != 0) {
    (void)db.Execute("ROLLBACK");
    if (!state) return state.error();
    if (state->version != 0) return {};
    return ForeignDatabase(db);
  }
  const std::string roots =
      "INSERT INTO reg_keys(id, parent, name, folded, written) VALUES"
      "(1, NULL, x'', x'', 0), (2, NULL, x'', x'', 0), (3, NULL, x'', x'', 0);"
      "PRAGMA user_version = " +
      std::to_string(kRegistrySchemaVersion) + ";";
  for (const char* sql : {kCreateSchema, roots.c_str()}) {
    if (auto made = db.Execute(sql); !made) {
      (void)db.Execute("ROLLBACK");
      return made;
    }
  }
  return db.Execute("COMMIT");
}

}  // namespace

Result<void> PrepareRegistryDatabase(Database& db) {
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // Reading the version first reads the header, so a damaged file or one of
  // another kind is reported before any pragma could try to write to it.
  auto state = ReadFileState(db);
  if (!state) return state.error();
  if (state->version > kRegistrySchemaVersion) {
    return MakeError(ERROR_BADDB, "the registry database " + db.path().string() + " has layout version " +
                                      std::to_string(state->version) + ", newer than this program's " +
                                      std::to_string(kRegistrySchemaVersion) + "; it is left as it is");
  }
  // Nothing may be written to a file that holds some other program's data,
  // not even the switch to WAL.
  if (state->version == 0 && state->objects != 0) return ForeignDatabase(db);
  // Switching to WAL needs a moment alone with the file; when processes
  // start together it can report busy without waiting, so retry briefly.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    auto wal = db.Execute("PRAGMA journal_mode = WAL");
    if (wal) break;
    if (wal.error().code != ERROR_TIMEOUT || std::chrono::steady_clock::now() > deadline) return wal;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (auto set = db.Execute("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON"); !set) return set;
  if (state->version < kRegistrySchemaVersion) return CreateTables(db);
  return {};
}

}  // namespace platform
