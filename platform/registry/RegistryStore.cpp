#include "registry/RegistryStore.h"

#include "registry/RegistrySchema.h"
#include "registry/RegistrySession.h"
#include "root/DeviceRoot.h"

namespace platform {

RegistryStore& RegistryStore::Instance() {
  // Never destroyed: modules may still use the registry while the process
  // runs its exit handlers, and the operating system releases the file.
  static RegistryStore* store = new RegistryStore();
  return *store;
}

Result<RegistrySession> RegistryStore::Open() {
  std::unique_lock lock(mutex_);
  const auto root = DeviceRoot::Current();
  if (!db_ || generation_ != root->Generation()) {
    if (auto opened = Reopen(root->RegistryFile(), root->Generation()); !opened) return opened.error();
  }
  return RegistrySession(std::move(lock), *cache_, generation_);
}

Result<void> RegistryStore::Reopen(const std::filesystem::path& file, std::uint64_t generation) {
  cache_.reset();
  db_.reset();
  auto db = Database::Open(file);
  if (!db) return db.error();
  if (auto prepared = PrepareRegistryDatabase(*db); !prepared) return prepared;
  db_ = std::make_unique<Database>(std::move(db.value()));
  cache_ = std::make_unique<StatementCache>(*db_);
  generation_ = generation;
  return {};
}

void RegistryStore::Close() {
  std::lock_guard lock(mutex_);
  cache_.reset();
  db_.reset();
}

}  // namespace platform
