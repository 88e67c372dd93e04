/*
 * Carries out the registry's key and value operations on one connection's SQLite database. Key
 * lookups and single-value reads first ask the connection's read cache, which is used only when
 * CacheVersion finds the shared change counter stable and syncs the cache to it; after a database
 * read, StillAt decides whether the answer may be stored under that version. Writes begin a
 * Transaction, check that the key still exists, run prepared statements from the connection and
 * commit. SetValue and DeleteValue then put what they wrote into the cache when theirs was the
 * only write. A key id with no row gives ERROR_KEY_DELETED, and a missing name part or value gives
 * ERROR_FILE_NOT_FOUND.
 */
#include "registry/RegistrySession.h"

#include <chrono>

#include "platform/WideText.h"

namespace platform {
namespace {

Error KeyDeleted() { return MakeError(ERROR_KEY_DELETED, "the key was deleted"); }

Error NoSuchKey(std::u16string_view name) {
  return MakeError(ERROR_FILE_NOT_FOUND, "there is no key named \"" + Utf16ToUtf8(name) + "\"");
}

Error NoSuchValue(std::u16string_view name) {
  return MakeError(ERROR_FILE_NOT_FOUND, name.empty() ? std::string("the key has no default value")
                                                      : "the key has no value named \"" + Utf16ToUtf8(name) + "\"");
}

// The three roots are inserted with these fixed ids when the tables are made, and DeleteKey
// refuses them, so their existence needs no query.
bool IsRoot(KeyId key) { return key == kClassesRootId || key == kCurrentUserId || key == kLocalMachineId; }

}  // namespace

// Nanoseconds since the Unix epoch are cut to 100 ns ticks and shifted: at the epoch itself this
// gives 116444736000000000, and one second later 10,000,000 more.
std::uint64_t CurrentFileTime() {
  // FILETIME counts 100 ns ticks from 1601; the Unix epoch is this many ticks later.
  constexpr std::uint64_t kUnixEpochTicks = 116444736000000000ULL;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks +
         static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100);
}

std::optional<std::uint64_t> RegistrySession::CacheVersion() {
  // While connection_->writing is set, the cache is bypassed and every read goes to the database.
  if (connection_->writing) return std::nullopt;
  // Inside a transaction the database answers from the snapshot it took at
  // its start; only a version read before that start describes it.
  if (connection_->db.InTransaction()) return snapshotVersion_;
  const std::uint64_t version = connection_->changes.Load();
  // An unstable counter value means the cache cannot be matched to the database now, so this read
  // goes to the database.
  if (!ChangeCounter::IsStable(version)) return std::nullopt;
  // The cache is brought to this version before it answers, so it never serves entries from an
  // older one.
  connection_->cache.Sync(version);
  return version;
}

bool RegistrySession::StillAt(std::optional<std::uint64_t> version) const {
  // A result is kept only if nothing was counted since the version was read: version 40 read,
  // another process commits and the counter moves on, and the result is not cached. A nullopt
  // version is never kept.
  return version && connection_->changes.Load() == *version;
}

Result<std::optional<KeyId>> RegistrySession::FindChild(KeyId parent, std::u16string_view name) {
  const std::u16string folded = FoldCase(name);
  const auto version = CacheVersion();
  if (version) {
    // A cached 0 records that the child is known to be absent; a missing entry means the cache
    // does not know.
    if (const auto known = connection_->cache.Child(parent, folded)) {
      return *known != 0 ? std::optional<KeyId>(*known) : std::optional<KeyId>();
    }
  }
  auto statement = connection_->statements.Get(Sql::FindChild);
  if (!statement) return statement.error();
  StatementRun run(**statement);
  run.Bind(1, parent).Bind(2, std::u16string_view(folded));
  auto row = run.Step();
  if (!row) return row.error();
  // An absent row is stored as 0, so a lookup that fails is cached too.
  const KeyId child = *row ? run.Int(0) : 0;
  if (StillAt(version)) connection_->cache.PutChild(parent, folded, child);
  return child != 0 ? std::optional<KeyId>(child) : std::optional<KeyId>();
}

Result<void> RegistrySession::RequireKey(KeyId key) {
  if (IsRoot(key)) return {};  // made with the database, never deleted
  const auto version = CacheVersion();
  if (version && connection_->cache.KnownToExist(key)) return {};
  if (version && connection_->cache.KnownDeleted(key)) return KeyDeleted();
  auto statement = connection_->statements.Get(Sql::KeyExists);
  if (!statement) return statement.error();
  StatementRun run(**statement);
  run.Bind(1, key);
  auto row = run.Step();
  if (!row) return row.error();
  // The answer is cached whether the key exists or not, so a later check needs no query.
  if (StillAt(version)) connection_->cache.PutExists(key, *row);
  if (!*row) return KeyDeleted();
  return {};
}

// Any step the cache cannot answer returns nullopt and the caller walks the database instead. A
// cached absence ends the walk with NoSuchKey for that part.
std::optional<Result<KeyId>> RegistrySession::WalkCached(KeyId base, std::span<const std::u16string_view> parts) {
  const auto version = CacheVersion();
  if (!version) return std::nullopt;
  const ReadCache& cache = connection_->cache;
  if (cache.KnownDeleted(base)) return Result<KeyId>(KeyDeleted());
  // Unless a non-root base is known to exist, the cache cannot tell a deleted base
  // (ERROR_KEY_DELETED) from a missing part, so it defers to the database.
  if (!IsRoot(base) && !cache.KnownToExist(base)) return std::nullopt;
  KeyId current = base;
  for (std::u16string_view part : parts) {
    const auto child = cache.Child(current, FoldCase(part));
    if (!child) return std::nullopt;
    if (*child == 0) return Result<KeyId>(NoSuchKey(part));
    current = *child;
  }
  return Result<KeyId>(current);
}

Result<void> RegistrySession::Touch(KeyId key) {
  auto statement = connection_->statements.Get(Sql::TouchKey);
  if (!statement) return statement.error();
  StatementRun run(**statement);
  run.Bind(1, key).Bind(2, static_cast<std::int64_t>(CurrentFileTime()));
  if (auto done = run.Run(); !done) return done;
  // No row changed means no key has this id. Callers use this one statement both to stamp the key
  // and to check that it exists.
  if (connection_->db.Changes() == 0) return KeyDeleted();
  return {};
}

Result<KeyId> RegistrySession::Walk(KeyId base, std::span<const std::u16string_view> parts) {
  if (parts.empty()) {
    // No parts names the base itself, which must still exist.
    if (auto exists = RequireKey(base); !exists) return exists.error();
    return base;
  }
  KeyId current = base;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto child = FindChild(current, parts[i]);
    if (!child) return child.error();
    if (!child->has_value()) {
      // A missing first part may mean the base key itself is gone.
      if (i == 0) {
        if (auto exists = RequireKey(base); !exists) return exists.error();
      }
      return NoSuchKey(parts[i]);
    }
    current = **child;
  }
  return current;
}

Result<KeyId> RegistrySession::OpenKey(KeyId base, std::span<const std::u16string_view> parts) {
  if (auto cached = WalkCached(base, parts)) return std::move(*cached);
  // A single lookup gains nothing from its own transaction, and inside a caller's transaction the
  // walk already shares its snapshot.
  if (parts.size() < 2 || connection_->db.InTransaction()) return Walk(base, parts);
  // Every statement outside a transaction takes and drops the shared file
  // locks on its own; one read transaction for the whole walk locks once.
  const auto version = CacheVersion();
  auto snapshot = BeginRead();
  if (!snapshot) return snapshot.error();
  // Set before the walk so that CacheVersion, inside this read transaction, answers with the
  // version read before its snapshot began.
  snapshotVersion_ = version;
  auto found = Walk(base, parts);
  snapshotVersion_.reset();
  if (!found) return found;
  if (auto done = snapshot->Commit(); !done) return done.error();
  return found;
}

Result<CreatedKey> RegistrySession::CreateKey(KeyId base, std::span<const std::u16string_view> parts,
                                              std::u16string_view cls) {
  // Most calls open keys that exist; they need no write lock.
  auto found = OpenKey(base, parts);
  if (found) return CreatedKey{*found, false};
  // Only a missing part leads to creation; a deleted base and other errors are returned as they
  // are.
  if (found.error().code != ERROR_FILE_NOT_FOUND) return found.error();

  auto transaction = BeginWrite();
  if (!transaction) return transaction.error();
  // Checked again under the write lock, because another process may have deleted the base since
  // OpenKey read it.
  if (auto exists = RequireKey(base); !exists) return exists.error();
  auto insert = connection_->statements.Get(Sql::InsertKey);
  if (!insert) return insert.error();
  const auto now = static_cast<std::int64_t>(CurrentFileTime());
  CreatedKey result{base, false};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The walk is repeated in the write transaction: parts missing before may have been made
    // meanwhile, and parts found are reused as they are.
    auto child = FindChild(result.id, parts[i]);
    if (!child) return child.error();
    if (child->has_value()) {
      result = {**child, false};
      continue;
    }
    const std::u16string folded = FoldCase(parts[i]);
    // Only the last part gets the class; parents created on the way get an empty one.
    const std::u16string_view keyClass = i + 1 == parts.size() ? cls : std::u16string_view();
    StatementRun run(**insert);
    run.Bind(1, result.id).Bind(2, parts[i]).Bind(3, std::u16string_view(folded)).Bind(4, keyClass).Bind(5, now);
    if (auto done = run.Run(); !done) return done.error();
    // created ends true only if the last part was inserted. With a existing and b new, parts {a,
    // b} give b's id and true. If another process made both meanwhile, the result is the existing
    // id and false.
    result = {sqlite3_last_insert_rowid(connection_->db.get()), true};
  }
  if (auto committed = transaction->Commit(); !committed) return committed.error();
  return result;
}

Result<void> RegistrySession::DeleteKey(KeyId base, std::span<const std::u16string_view> parts) {
  auto transaction = BeginWrite();
  if (!transaction) return transaction.error();
  auto target = Walk(base, parts);
  if (!target) return target.error();
  // Roots are refused, even when reached with no parts.
  if (IsRoot(*target)) return MakeError(ERROR_ACCESS_DENIED, "a root key cannot be deleted");
  // Values go first: both statements collect the tree by walking reg_keys, and once the keys are
  // deleted the values' walk would find only the top key.
  for (Sql which : {Sql::DeleteTreeValues, Sql::DeleteTreeKeys}) {
    auto statement = connection_->statements.Get(which);
    if (!statement) return statement.error();
    StatementRun run(**statement);
    run.Bind(1, *target);
    if (auto done = run.Run(); !done) return done;
  }
  return transaction->Commit();
}

Result<StoredValue> RegistrySession::QueryValue(KeyId key, std::u16string_view name) {
  const std::u16string folded = FoldCase(name);
  const auto version = CacheVersion();
  ReadCache& cache = connection_->cache;
  if (version) {
    if (cache.KnownDeleted(key)) return KeyDeleted();
    // Keys are compared by folded name, and an empty name reads the default value.
    if (const ReadCache::CachedValue* known = cache.Value(key, folded)) {
      if (!known->has_value()) return NoSuchValue(name);
      return **known;
    }
  }
  auto statement = connection_->statements.Get(Sql::QueryValue);
  if (!statement) return statement.error();
  StatementRun run(**statement);
  run.Bind(1, key).Bind(2, std::u16string_view(folded));
  auto row = run.Step();
  if (!row) return row.error();
  const bool keep = StillAt(version);
  // The LEFT JOIN returns no row only when the key is gone, and a row with a null type when the
  // key exists without this value. Each outcome is cached.
  if (!*row) {
    if (keep) cache.PutExists(key, false);
    return KeyDeleted();
  }
  if (run.IsNull(0)) {
    if (keep) cache.PutValue(key, folded, std::nullopt);
    return NoSuchValue(name);
  }
  const auto bytes = run.Bytes(1);
  StoredValue value{static_cast<DWORD>(run.Int(0)), std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
  if (keep) cache.PutValue(key, folded, value);
  return value;
}

Result<void> RegistrySession::SetValue(KeyId key, std::u16string_view name, DWORD type,
                                       std::span<const std::uint8_t> data) {
  auto transaction = BeginWrite();
  if (!transaction) return transaction.error();
  if (auto exists = RequireKey(key); !exists) return exists;
  auto statement = connection_->statements.Get(Sql::UpsertValue);
  if (!statement) return statement.error();
  const std::u16string folded = FoldCase(name);
  {
    StatementRun run(**statement);
    // On conflict the row keeps the name spelling it was first written with; only type, data and
    // write time change.
    run.Bind(1, key).Bind(2, name).Bind(3, std::u16string_view(folded)).Bind(4, std::int64_t{type}).Bind(5, data);
    run.Bind(6, static_cast<std::int64_t>(CurrentFileTime()));
    if (auto done = run.Run(); !done) return done;
  }
  if (auto committed = transaction->Commit(); !committed) return committed;
  // This process knows what it wrote: when nothing else was written since
  // the cache's version, the cache carries on with the new value in it.
  if (const auto version = transaction->SoleWriteVersion(); version && connection_->cache.Carry(*version)) {
    connection_->cache.PutValue(key, folded, StoredValue{type, std::vector<std::uint8_t>(data.begin(), data.end())});
  }
  return {};
}

Result<void> RegistrySession::DeleteValue(KeyId key, std::u16string_view name) {
  auto transaction = BeginWrite();
  if (!transaction) return transaction.error();
  // Touch checks that the key exists and stamps it in one statement. Once the value is deleted, no
  // value row is left to carry the write time.
  if (auto touched = Touch(key); !touched) return touched;
  auto statement = connection_->statements.Get(Sql::DeleteValue);
  if (!statement) return statement.error();
  const std::u16string folded = FoldCase(name);
  {
    StatementRun run(**statement);
    run.Bind(1, key).Bind(2, std::u16string_view(folded));
    if (auto done = run.Run(); !done) return done;
  }
  // Nothing deleted means there was no such value; the call returns before Commit.
  if (connection_->db.Changes() == 0) return NoSuchValue(name);
  if (auto committed = transaction->Commit(); !committed) return committed;
  if (const auto version = transaction->SoleWriteVersion(); version && connection_->cache.Carry(*version)) {
    connection_->cache.PutValue(key, folded, std::nullopt);
  }
  return {};
}

// OFFSET counts past index children in id order, so each call scans again from the start. Index 2
// returns the third child. The returned id is left at 0.
Result<std::optional<SubKeyEntry>> RegistrySession::SubKeyAt(KeyId key, DWORD index) {
  auto statement = connection_->statements.Get(Sql::SubKeyAt);
  if (!statement) return statement.error();
  {
    StatementRun run(**statement);
    run.Bind(1, key).Bind(2, std::int64_t{index});
    auto row = run.Step();
    if (!row) return row.error();
    if (*row) {
      return std::optional<SubKeyEntry>(
          SubKeyEntry{0, run.Text(0), run.Text(1), static_cast<std::uint64_t>(run.Int(2))});
    }
  }
  // An empty answer is either the end of the list or a deleted key; RequireKey tells them apart.
  if (auto exists = RequireKey(key); !exists) return exists.error();
  return std::optional<SubKeyEntry>();
}

Result<std::optional<NamedValue>> RegistrySession::ValueAt(KeyId key, DWORD index) {
  auto statement = connection_->statements.Get(Sql::ValueAt);
  if (!statement) return statement.error();
  {
    StatementRun run(**statement);
    run.Bind(1, key).Bind(2, std::int64_t{index});
    auto row = run.Step();
    if (!row) return row.error();
    if (*row) {
      const auto bytes = run.Bytes(2);
      return std::optional<NamedValue>(NamedValue{run.Text(0), static_cast<DWORD>(run.Int(1)),
                                                  std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    }
  }
  if (auto exists = RequireKey(key); !exists) return exists.error();
  return std::optional<NamedValue>();
}

Result<KeyInfo> RegistrySession::Info(KeyId key) {
  auto statement = connection_->statements.Get(Sql::KeyInfo);
  if (!statement) return statement.error();
  StatementRun run(**statement);
  run.Bind(1, key);
  auto row = run.Step();
  if (!row) return row.error();
  // The statement yields no row only when the key id is gone.
  if (!*row) return KeyDeleted();
  KeyInfo info;
  info.cls = run.Text(0);
  info.written = static_cast<std::uint64_t>(run.Int(1));
  info.subKeys = static_cast<DWORD>(run.Int(2));
  // Names and classes are stored as UTF-16 blobs, whose length() counts bytes, so halving gives
  // characters: a name of "Run" is 6 bytes, so 3. Data length stays in bytes.
  info.maxSubKeyLen = static_cast<DWORD>(run.Int(3) / 2);
  info.maxClassLen = static_cast<DWORD>(run.Int(4) / 2);
  info.values = static_cast<DWORD>(run.Int(5));
  info.maxValueNameLen = static_cast<DWORD>(run.Int(6) / 2);
  info.maxValueLen = static_cast<DWORD>(run.Int(7));
  return info;
}

Result<std::vector<SubKeyEntry>> RegistrySession::SubKeys(KeyId key) {
  // Checked first, since an empty list cannot otherwise show a deleted key. The entries carry only
  // id and name.
  if (auto exists = RequireKey(key); !exists) return exists.error();
  auto statement = connection_->statements.Get(Sql::SubKeys);
  if (!statement) return statement.error();
  StatementRun run(**statement);
  run.Bind(1, key);
  std::vector<SubKeyEntry> keys;
  for (;;) {
    auto row = run.Step();
    if (!row) return row.error();
    if (!*row) break;
    keys.push_back(SubKeyEntry{run.Int(0), run.Text(1), {}, 0});
  }
  return keys;
}

Result<std::vector<NamedValue>> RegistrySession::Values(KeyId key) {
  if (auto exists = RequireKey(key); !exists) return exists.error();
  auto statement = connection_->statements.Get(Sql::Values);
  if (!statement) return statement.error();
  StatementRun run(**statement);
  run.Bind(1, key);
  std::vector<NamedValue> values;
  for (;;) {
    auto row = run.Step();
    if (!row) return row.error();
    if (!*row) break;
    const auto bytes = run.Bytes(2);
    values.push_back(
        NamedValue{run.Text(0), static_cast<DWORD>(run.Int(1)), std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
  }
  return values;
}

}  // namespace platform
