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
  return MakeError(ERROR_FILE_NOT_FOUND,
                   name.empty() ? std::string("the key has no default value")
                                : "the key has no value named \"" + Utf16ToUtf8(name) + "\"");
}

bool IsRoot(KeyId key) { return key == kClassesRootId || key == kCurrentUserId || key == kLocalMachineId; }

}  // namespace

std::uint64_t CurrentFileTime() {
  // FILETIME counts 100 ns ticks from 1601; the Unix epoch is this many ticks later.
  constexpr std::uint64_t kUnixEpochTicks = 116444736000000000ULL;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks +
         static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100);
}

Result<std::optional<KeyId>> RegistrySession::FindChild(KeyId parent, std::u16string_view name) {
  auto statement = cache_->Get(Sql::FindChild);
  if (!statement) return statement.error();
  const std::u16string folded = FoldCase(name);
  StatementRun run(**statement);
  run.Bind(1, parent).Bind(2, std::u16string_view(folded));
  auto row = run.Step();
  if (!row) return row.error();
  return *row ? std::optional<KeyId>(run.Int(0)) : std::optional<KeyId>();
}

Result<void> RegistrySession::RequireKey(KeyId key) {
  auto statement = cache_->Get(Sql::KeyExists);
  if (!statement) return statement.error();
  StatementRun run(**statement);
  run.Bind(1, key);
  auto row = run.Step();
  if (!row) return row.error();
  if (!*row) return KeyDeleted();
  return {};
}

Result<void> RegistrySession::Touch(KeyId key) {
  auto statement = cache_->Get(Sql::TouchKey);
  if (!statement) return statement.error();
  StatementRun run(**statement);
  run.Bind(1, key).Bind(2, static_cast<std::int64_t>(CurrentFileTime()));
  if (auto done = run.Run(); !done) return done;
  if (cache_->database().Changes() == 0) return KeyDeleted();
  return {};
}

Result<KeyId> RegistrySession::Walk(KeyId base, std::span<const std::u16string_view> parts) {
  if (parts.empty()) {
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
  return Walk(base, parts);
}

Result<CreatedKey> RegistrySession::CreateKey(KeyId base, std::span<const std::u16string_view> parts,
                                              std::u16string_view cls) {
  // Most calls open keys that exist; they need no write lock.
  auto found = Walk(base, parts);
  if (found) return CreatedKey{*found, false};
  if (found.error().code != ERROR_FILE_NOT_FOUND) return found.error();

  auto transaction = BeginWrite();
  if (!transaction) return transaction.error();
  if (auto exists = RequireKey(base); !exists) return exists.error();
  auto insert = cache_->Get(Sql::InsertKey);
  if (!insert) return insert.error();
  const auto now = static_cast<std::int64_t>(CurrentFileTime());
  CreatedKey result{base, false};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto child = FindChild(result.id, parts[i]);
    if (!child) return child.error();
    if (child->has_value()) {
      result = {**child, false};
      continue;
    }
    const std::u16string folded = FoldCase(parts[i]);
    const std::u16string_view keyClass = i + 1 == parts.size() ? cls : std::u16string_view();
    StatementRun run(**insert);
    run.Bind(1, result.id).Bind(2, parts[i]).Bind(3, std::u16string_view(folded)).Bind(4, keyClass).Bind(5, now);
    if (auto done = run.Run(); !done) return done.error();
    result = {sqlite3_last_insert_rowid(cache_->database().get()), true};
  }
  if (auto committed = transaction->Commit(); !committed) return committed.error();
  return result;
}

Result<void> RegistrySession::DeleteKey(KeyId base, std::span<const std::u16string_view> parts) {
  auto transaction = BeginWrite();
  if (!transaction) return transaction.error();
  auto target = Walk(base, parts);
  if (!target) return target.error();
  if (IsRoot(*target)) return MakeError(ERROR_ACCESS_DENIED, "a root key cannot be deleted");
  for (Sql which : {Sql::DeleteTreeValues, Sql::DeleteTreeKeys}) {
    auto statement = cache_->Get(which);
    if (!statement) return statement.error();
    StatementRun run(**statement);
    run.Bind(1, *target);
    if (auto done = run.Run(); !done) return done;
  }
  return transaction->Commit();
}

Result<StoredValue> RegistrySession::QueryValue(KeyId key, std::u16string_view name) {
  auto statement = cache_->Get(Sql::QueryValue);
  if (!statement) return statement.error();
  const std::u16string folded = FoldCase(name);
  StatementRun run(**statement);
  run.Bind(1, key).Bind(2, std::u16string_view(folded));
  auto row = run.Step();
  if (!row) return row.error();
  if (!*row) return KeyDeleted();
  if (run.IsNull(0)) return NoSuchValue(name);
  const auto bytes = run.Bytes(1);
  return StoredValue{static_cast<DWORD>(run.Int(0)), std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

Result<void> RegistrySession::SetValue(KeyId key, std::u16string_view name, DWORD type,
                                       std::span<const std::uint8_t> data) {
  auto transaction = BeginWrite();
  if (!transaction) return transaction.error();
  if (auto touched = Touch(key); !touched) return touched;
  auto statement = cache_->Get(Sql::UpsertValue);
  if (!statement) return statement.error();
  const std::u16string folded = FoldCase(name);
  {
    StatementRun run(**statement);
    run.Bind(1, key).Bind(2, name).Bind(3, std::u16string_view(folded)).Bind(4, std::int64_t{type}).Bind(5, data);
    if (auto done = run.Run(); !done) return done;
  }
  return transaction->Commit();
}

Result<void> RegistrySession::DeleteValue(KeyId key, std::u16string_view name) {
  auto transaction = BeginWrite();
  if (!transaction) return transaction.error();
  if (auto touched = Touch(key); !touched) return touched;
  auto statement = cache_->Get(Sql::DeleteValue);
  if (!statement) return statement.error();
  const std::u16string folded = FoldCase(name);
  {
    StatementRun run(**statement);
    run.Bind(1, key).Bind(2, std::u16string_view(folded));
    if (auto done = run.Run(); !done) return done;
  }
  if (cache_->database().Changes() == 0) return NoSuchValue(name);
  return transaction->Commit();
}

Result<std::optional<SubKeyEntry>> RegistrySession::SubKeyAt(KeyId key, DWORD index) {
  auto statement = cache_->Get(Sql::SubKeyAt);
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
  if (auto exists = RequireKey(key); !exists) return exists.error();
  return std::optional<SubKeyEntry>();
}

Result<std::optional<NamedValue>> RegistrySession::ValueAt(KeyId key, DWORD index) {
  auto statement = cache_->Get(Sql::ValueAt);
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
  auto statement = cache_->Get(Sql::KeyInfo);
  if (!statement) return statement.error();
  StatementRun run(**statement);
  run.Bind(1, key);
  auto row = run.Step();
  if (!row) return row.error();
  if (!*row) return KeyDeleted();
  KeyInfo info;
  info.cls = run.Text(0);
  info.written = static_cast<std::uint64_t>(run.Int(1));
  info.subKeys = static_cast<DWORD>(run.Int(2));
  info.maxSubKeyLen = static_cast<DWORD>(run.Int(3) / 2);
  info.maxClassLen = static_cast<DWORD>(run.Int(4) / 2);
  info.values = static_cast<DWORD>(run.Int(5));
  info.maxValueNameLen = static_cast<DWORD>(run.Int(6) / 2);
  info.maxValueLen = static_cast<DWORD>(run.Int(7));
  return info;
}

Result<std::vector<SubKeyEntry>> RegistrySession::SubKeys(KeyId key) {
  if (auto exists = RequireKey(key); !exists) return exists.error();
  auto statement = cache_->Get(Sql::SubKeys);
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
  auto statement = cache_->Get(Sql::Values);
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
