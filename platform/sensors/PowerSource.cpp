/*
 * Decides where the power readings come from and caches that decision. ReadSetup takes an inline
 * or file battery script from device.ini. CurrentPowerSetup keeps the result until the device
 * root's generation changes. CurrentPowerReading either evaluates the script at the device clock's
 * tick or reads the host's power supplies.
 */
#include "sensors/PowerSource.h"

#include <mutex>

#include "base/HostFile.h"
#include "clock/Clock.h"
#include "files/DevicePath.h"
#include "platform/WideText.h"
#include "root/DeviceRoot.h"
#include "sensors/HostPaths.h"
#include "sensors/HostPower.h"

namespace platform {
namespace {

PowerSetup ReadSetup(const DeviceRoot& root) {
  PowerSetup setup;
  // Starts out as an error, so each branch below replaces it with either a parsed script or the
  // error that stopped it.
  Result<BatteryScript> parsed = MakeError(ERROR_INVALID_DATA, "");
  std::string origin;
  // An inline script takes priority over [sensors] battery=. An empty inline value falls through
  // to the file setting.
  if (auto inline_ = root.Config().Get("battery", "script"); inline_ && !inline_->empty()) {
    origin = "device.ini [battery] script, ";
    parsed = BatteryScript::ParseSteps(*inline_);
  } else {
    const std::string file = root.Config().GetOr("sensors", "battery", "host");
    // With no script configured, the setup has neither a script nor a problem, so the host's
    // readings are used without any report.
    if (file.empty() || file == "host") return setup;
    origin = "the battery script " + file + ", ";
    auto host = HostPathOf(Utf8ToUtf16(file), PathUse::Existing);
    if (!host) {
      parsed = host.error();
    } else if (auto text = ReadHostFile(*host); !text) {
      parsed = text.error();
    } else {
      parsed = BatteryScript::ParseFile(*text);
    }
  }
  if (parsed) {
    setup.script = std::make_shared<const BatteryScript>(std::move(*parsed));
  } else {
    // origin ends with ", " so that the message reads as the source followed by its error.
    setup.problem = origin + parsed.error().message + "; the host's readings are used";
    OutputDebugString(Utf8ToUtf16(*setup.problem).c_str());
  }
  return setup;
}

}  // namespace

std::shared_ptr<const PowerSetup> CurrentPowerSetup() {
  static std::mutex lock;
  static std::uint64_t generation = 0;
  // This is allocated and never deleted, so the cache is not destroyed at program exit.
  static std::shared_ptr<const PowerSetup>* cached = new std::shared_ptr<const PowerSetup>();
  // The root is fetched before the lock is taken. Its generation is compared under the lock, so a
  // changed root causes the setup to be parsed again.
  const auto root = DeviceRoot::Current();
  std::lock_guard guard(lock);
  if (!*cached || generation != root->Generation()) {
    *cached = std::make_shared<const PowerSetup>(ReadSetup(*root));
    generation = root->Generation();
  }
  return *cached;
}

PowerReading CurrentPowerReading() {
  const auto setup = CurrentPowerSetup();
  if (setup->script) return setup->script->At(CurrentClock()->Ticks());
  return ReadHostPower(CurrentHostPaths()->powerSupply);
}

}  // namespace platform
