#include "registry/RegistryStore.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "registry/RegistrySchema.h"
#include "registry/RegistrySession.h"
#include "root/DeviceRoot.h"

namespace platform {
namespace {

Error Damaged(const std::filesystem::path& file, const std::string& what) {
  return MakeError(ERROR_BADDB, "the registry database " + file.string() + " " + what +
                                    "; it is treated as damaged and left as it is, with its write-ahead log");
}

// What is at the registry's path: nothing (a new registry is made), or a
// file with content that is opened. An empty file or something else is an
// error.
Result<bool> RegistryFileThere(const std::filesystem::path& file, struct stat& info) {
  if (::lstat(file.c_str(), &info) != 0) {
    if (errno == ENOENT) return false;
    return MakeError(ERROR_CANTOPEN,
                     "cannot look at the registry database " + file.string() + ": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return Damaged(file, "is not a regular file");
  if (info.st_size == 0) return Damaged(file, "is empty: it lost what it held");
  return true;
}

// Makes a new registry database at file: made aside in full, then moved in
// only if there still is no file, so that a process starting at the same
// time opens either nothing or a whole registry, never an empty file.
Result<void> CreateRegistryFile(const std::filesystem::path& file) {
  std::random_device random;
  const std::filesystem::path temp =
      file.parent_path() / ("." + file.filename().string() + ".new" + std::to_string(random()));
  const auto removeAside = [&temp] {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::filesystem::remove(temp.string() + suffix, ignored);
    }
  };
  {
    auto db = Database::Open(temp, Database::Missing::kCreate);
    if (!db) return db.error();
    if (auto prepared = PrepareRegistryDatabase(*db); !prepared) {
      removeAside();
      return prepared;
    }
  }
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
    const int saved = errno;
    removeAside();
    // Another process made it first; that one is opened.
    if (saved == EEXIST) return {};
    return MakeError(ERROR_CANTWRITE,
                     "cannot create the registry database " + file.string() + ": " + std::strerror(saved));
  }
  removeAside();
  return {};
}

}  // namespace

RegistryStore& RegistryStore::Instance() {
  // Never destroyed: modules may still use the registry while the process
  // runs its exit handlers, and the operating system releases the file.
  static RegistryStore* store = new RegistryStore();
  return *store;
}

Result<RegistrySession> RegistryStore::Open() {
  std::unique_lock lock(mutex_);
  const auto root = DeviceRoot::Current();
  if (connection_ && connection_->db.FileLost()) Drop();
  if (!connection_ || generation_ != root->Generation()) {
    if (auto opened = Reopen(*root); !opened) return opened.error();
  }
  return RegistrySession(std::move(lock), *connection_, generation_);
}

Result<void> RegistryStore::Reopen(const DeviceRoot& root) {
  Drop();
  const auto file = root.RegistryFile();
  struct stat info {};
  auto there = RegistryFileThere(file, info);
  if (!there) return there.error();
  if (!*there) {
    if (auto created = CreateRegistryFile(file); !created) return created;
    there = RegistryFileThere(file, info);
    if (!there) return there.error();
  }
  auto db = Database::Open(file, Database::Missing::kFail);
  if (!db) return db.error();
  if (auto prepared = PrepareRegistryDatabase(*db); !prepared) return prepared;
  // A process that could not tell the others about its writes would leave
  // their caches wrong, so without the counter the registry is not used.
  std::error_code ignored;
  std::filesystem::create_directories(root.RunDir(), ignored);
  auto counter = ChangeCounter::Open(root.RunDir() / "registry-changes");
  if (!counter) return counter.error();
  connection_ = std::make_unique<RegistryConnection>(std::move(db.value()), std::move(counter.value()));
  connection_->db.WatchFile(info.st_dev, info.st_ino, kRegistryBusyMs);
  generation_ = root.Generation();
  return {};
}

void RegistryStore::Drop() {
  if (!connection_) return;
  // Folding the log into a file that lost its content, or into another one,
  // would destroy the log's writes; it stays for whoever repairs the file.
  if (!connection_->db.FileSound()) connection_->db.KeepLogOnClose();
  connection_.reset();
}

void RegistryStore::Close() {
  std::lock_guard lock(mutex_);
  Drop();
}

}  // namespace platform
