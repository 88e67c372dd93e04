#include "registry/RegistrySql.h"

namespace platform {
namespace {

// Subkeys and values are listed by id, which grows with every insert, so
// enumeration follows creation order. A key's last-write time is the latest
// of its own (set when it is made or loses a value) and its values' (set
// when they are written), so setting a value writes only the value's row. The tree below a key is collected
// with a recursive query, so deleting a deep tree needs no recursion here.
constexpr std::array<const char*, static_cast<std::size_t>(Sql::Count)> kSqlText = {
    "BEGIN IMMEDIATE",
    "BEGIN DEFERRED",
    "COMMIT",
    "ROLLBACK",
    "SELECT id FROM reg_keys WHERE parent = ?1 AND folded = ?2",
    "SELECT 1 FROM reg_keys WHERE id = ?1",
    "INSERT INTO reg_keys(parent, name, folded, class, written) VALUES(?1, ?2, ?3, ?4, ?5)",
    "UPDATE reg_keys SET written = ?2 WHERE id = ?1",
    "WITH RECURSIVE doomed(id) AS (SELECT ?1 UNION ALL "
    "SELECT k.id FROM reg_keys k JOIN doomed d ON k.parent = d.id) "
    "DELETE FROM reg_values WHERE key IN doomed",
    "WITH RECURSIVE doomed(id) AS (SELECT ?1 UNION ALL "
    "SELECT k.id FROM reg_keys k JOIN doomed d ON k.parent = d.id) "
    "DELETE FROM reg_keys WHERE id IN doomed",
    "SELECT v.type, v.data FROM reg_keys k LEFT JOIN reg_values v ON v.key = k.id AND v.folded = ?2 "
    "WHERE k.id = ?1",
    "INSERT INTO reg_values(key, name, folded, type, data, written) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
    "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data, written = excluded.written",
    "DELETE FROM reg_values WHERE key = ?1 AND folded = ?2",
    "SELECT k.name, k.class, max(k.written, ifnull((SELECT max(v.written) FROM reg_values v WHERE v.key = k.id), 0)) "
    "FROM reg_keys k WHERE k.parent = ?1 ORDER BY k.id LIMIT 1 OFFSET ?2",
    "SELECT name, type, data FROM reg_values WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2",
    "SELECT k.class, max(k.written, ifnull((SELECT max(v.written) FROM reg_values v WHERE v.key = k.id), 0)), "
    "(SELECT count(*) FROM reg_keys c WHERE c.parent = k.id), "
    "(SELECT ifnull(max(length(c.name)), 0) FROM reg_keys c WHERE c.parent = k.id), "
    "(SELECT ifnull(max(length(c.class)), 0) FROM reg_keys c WHERE c.parent = k.id), "
    "(SELECT count(*) FROM reg_values v WHERE v.key = k.id), "
    "(SELECT ifnull(max(length(v.name)), 0) FROM reg_values v WHERE v.key = k.id), "
    "(SELECT ifnull(max(length(v.data)), 0) FROM reg_values v WHERE v.key = k.id) "
    "FROM reg_keys k WHERE k.id = ?1",
    "SELECT id, name FROM reg_keys WHERE parent = ?1 ORDER BY id",
    "SELECT name, type, data FROM reg_values WHERE key = ?1 ORDER BY id",
};

}  // namespace

Result<Statement*> StatementCache::Get(Sql which) {
  Statement& slot = statements_[static_cast<std::size_t>(which)];
  if (!slot) {
    auto prepared = Statement::Prepare(*db_, kSqlText[static_cast<std::size_t>(which)]);
    if (!prepared) return prepared.error();
    slot = std::move(prepared.value());
  }
  return &slot;
}

}  // namespace platform
