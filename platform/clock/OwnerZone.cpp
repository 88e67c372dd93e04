#include "clock/OwnerZone.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "root/DeviceRoot.h"

namespace platform {
namespace {

std::mutex ownerLock;
std::shared_ptr<const OwnerZone> owner;

std::shared_ptr<const OwnerZone> Resolve(const DeviceRoot& root) {
  auto zone = std::make_shared<OwnerZone>();
  zone->rootGeneration = root.Generation();
  const std::string id = root.Config().GetOr("owner", "timezone", "");
  if (!id.empty()) {
    if (auto found = ZoneRules::Find(id)) {
      zone->rules = *found;
    } else {
      zone->rules = ZoneRules::Host();
      std::fprintf(stderr, "[%d] clock: device.ini names an unknown time zone \"%s\"; using the host's zone %s\n",
                   static_cast<int>(::getpid()), id.c_str(), zone->rules->Id().c_str());
    }
  } else {
    zone->rules = ZoneRules::Host();
  }
  const std::string locale = root.Config().GetOr("owner", "locale", "");
  zone->names = locale.empty() ? icu::Locale::getDefault() : icu::Locale::createCanonical(locale.c_str());
  return zone;
}

}  // namespace

std::shared_ptr<const OwnerZone> CurrentOwnerZone() {
  const auto root = DeviceRoot::Current();
  std::lock_guard lock(ownerLock);
  if (!owner || owner->rootGeneration != root->Generation()) owner = Resolve(*root);
  return owner;
}

}  // namespace platform
