#pragma once
// The layout of the registry database and the settings of every connection
// to it.

#include "registry/Sqlite.h"

namespace platform {

// The layout version this code reads and writes, kept in PRAGMA user_version.
inline constexpr int kRegistrySchemaVersion = 1;
// Other processes may hold the write lock for a moment; writers wait this
// long before a call gives up with ERROR_TIMEOUT.
inline constexpr int kRegistryBusyMs = 8000;

// The fixed ids of the three roots.
using KeyId = std::int64_t;
inline constexpr KeyId kClassesRootId = 1;
inline constexpr KeyId kCurrentUserId = 2;
inline constexpr KeyId kLocalMachineId = 3;

// Configures a fresh connection (busy timeout, WAL, synchronous=NORMAL,
// foreign keys) and makes sure the file holds a registry of our version,
// creating the tables in an empty file. A file that is damaged, of another
// kind, or of a newer version is an error and is left untouched.
Result<void> PrepareRegistryDatabase(Database& db);

}  // namespace platform
