#pragma once
// Everything a process holds for its one connection to the registry
// database: the connection, its prepared statements, the device's change
// counter and what was read under it. Not movable: the statements point into
// the connection.

#include "registry/ChangeCounter.h"
#include "registry/ReadCache.h"
#include "registry/RegistrySql.h"

namespace platform {

struct RegistryConnection {
  RegistryConnection(Database database, ChangeCounter counter)
      : db(std::move(database)), statements(db), changes(std::move(counter)) {}
  RegistryConnection(const RegistryConnection&) = delete;
  RegistryConnection& operator=(const RegistryConnection&) = delete;

  Database db;
  StatementCache statements;
  ChangeCounter changes;
  ReadCache cache;
  // A write transaction is open: reads see its uncommitted changes, which
  // must not be cached.
  bool writing = false;
};

}  // namespace platform
