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
  if (!connection_ || generation_ != root->Generation()) {
    if (auto opened = Reopen(*root); !opened) return opened.error();
  }
  return RegistrySession(std::move(lock), *connection_, generation_);
}

Result<void> RegistryStore::Reopen(const DeviceRoot& root) {
  connection_.reset();
  auto db = Database::Open(root.RegistryFile());
  if (!db) return db.error();
  if (auto prepared = PrepareRegistryDatabase(*db); !prepared) return prepared;
  // A process that could not tell the others about its writes would leave
  // their caches wrong, so without the counter the registry is not used.
  std::error_code ignored;
  std::filesystem::create_directories(root.RunDir(), ignored);
  auto counter = ChangeCounter::Open(root.RunDir() / "registry-changes");
  if (!counter) return counter.error();
  connection_ = std::make_unique<RegistryConnection>(std::move(db.value()), std::move(counter.value()));
  generation_ = root.Generation();
  return {};
}

void RegistryStore::Close() {
  std::lock_guard lock(mutex_);
  connection_.reset();
}

}  // namespace platform
