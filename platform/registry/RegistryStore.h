#pragma once
// The registry database of this process: one connection, opened on first use
// at the device root's registry file and opened again when the device root
// changes. Every use goes through a RegistrySession, which holds the store's
// lock, so the connection and its cached statements serve one thread at a
// time.

#include <cstdint>
#include <memory>
#include <mutex>

#include "registry/RegistryConnection.h"
#include "registry/RegistrySession.h"

namespace platform {

class DeviceRoot;

class RegistryStore {
 public:
  static RegistryStore& Instance();

  // Locks the store and makes sure the connection is open on the current
  // root's database. A database that cannot be used is an error on every
  // call; the next call tries again, so a repaired file is picked up.
  //
  // Only a root without a database gets a new one, made aside and moved in
  // whole, so no process ever sees the file empty while it is made. A file
  // that is there but empty, or not a file, lost what it held: it is
  // reported as damaged (ERROR_BADDB) and left as it is with its
  // write-ahead log, never taken for a new registry. The same holds when
  // the file is emptied or replaced while the connection is open: the
  // connection notices when a call waits or fails (Database::WatchFile), at
  // no cost to the calls that succeed.
  Result<RegistrySession> Open();
  // Closes the connection (checkpointing the write-ahead log when this is the
  // last one); the next Open() reopens it.
  void Close();

 private:
  friend class RegistrySession;
  RegistryStore() = default;
  Result<void> Reopen(const DeviceRoot& root);
  // Closes the connection; without folding the log into the file when the
  // file lost its content or was replaced.
  void Drop();

  std::mutex mutex_;
  std::unique_ptr<RegistryConnection> connection_;
  std::uint64_t generation_ = 0;
};

}  // namespace platform
