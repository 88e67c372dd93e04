/*
 * Turns the power_supply folders into one PowerReading. ReadHostPower lists the supply folders,
 * sorts them by path and walks them. Supplies with any other non-empty type only decide the AC
 * line. The first battery of system scope goes to ReadBattery, which fills level, voltage,
 * current, temperature, chemistry and, while discharging, the life times into the shared reading,
 * then returns its status. When no external supply exists, that status decides the AC line. Every
 * read goes through the HostText helpers, so a missing attribute just leaves its field unset.
 */
#include "sensors/HostPower.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "sensors/HostText.h"

namespace platform {
namespace {

constexpr std::int64_t kMaxBatteryValue = 0xFFFFFFFE;  // BATTERY_LIFE_UNKNOWN is one above

// Zero or negative times count as unknown, and larger ones are capped at kMaxBatteryValue so an
// estimate can never equal the unknown marker; 5000000000 becomes 0xFFFFFFFE.
std::optional<DWORD> Seconds(std::int64_t value) {
  if (value <= 0) return std::nullopt;
  return static_cast<DWORD>(std::min(value, kMaxBatteryValue));
}

// Turns micro-units (microvolts, microamps) into milli-units, truncating toward zero, and clamps
// to plus or minus two billion so the int cast cannot overflow; 12345678 becomes 12345.
int Milli(std::int64_t micro) {
  return static_cast<int>(std::clamp<std::int64_t>(micro / 1000, -2'000'000'000, 2'000'000'000));
}

// Matches are exact and case-sensitive, so any other spelling of the technology gives
// BATTERY_CHEMISTRY_UNKNOWN.
BYTE ChemistryOf(const std::string& technology) {
  if (technology == "Li-ion") return BATTERY_CHEMISTRY_LION;
  if (technology == "Li-poly") return BATTERY_CHEMISTRY_LIPOLY;
  if (technology == "NiMH") return BATTERY_CHEMISTRY_NIMH;
  if (technology == "NiCd") return BATTERY_CHEMISTRY_NICD;
  return BATTERY_CHEMISTRY_UNKNOWN;
}

// Returns the battery's status ("Charging", "Discharging", "Full", ...).
std::string ReadBattery(const std::filesystem::path& folder, PowerReading& reading) {
  // A missing present file counts as present; only an explicit 0 returns an empty status and
  // leaves the reading untouched.
  if (ReadIntAttribute(folder / "present").value_or(1) == 0) return "";
  reading.batteryPresent = true;
  // A missing status reads as "Unknown", which is neither charging nor discharging and so yields
  // no life estimate below.
  const std::string status = ReadAttribute(folder / "status").value_or("Unknown");
  reading.charging = status == "Charging";
  if (auto capacity = ReadIntAttribute(folder / "capacity")) {
    reading.percent = static_cast<int>(std::clamp<std::int64_t>(*capacity, 0, 100));
  }
  const auto energyNow = ReadIntAttribute(folder / "energy_now");
  const auto energyFull = ReadIntAttribute(folder / "energy_full");
  const auto chargeNow = ReadIntAttribute(folder / "charge_now");
  const auto chargeFull = ReadIntAttribute(folder / "charge_full");
  // Capacity wins; otherwise the energy ratio, then the charge ratio, is used. For example,
  // energy_now 30000000 and energy_full 40000000 give 75.
  if (!reading.percent) {
    if (energyNow && energyFull && *energyFull > 0) {
      reading.percent = static_cast<int>(std::clamp<std::int64_t>(*energyNow * 100 / *energyFull, 0, 100));
    } else if (chargeNow && chargeFull && *chargeFull > 0) {
      reading.percent = static_cast<int>(std::clamp<std::int64_t>(*chargeNow * 100 / *chargeFull, 0, 100));
    }
  }
  if (auto voltage = ReadIntAttribute(folder / "voltage_now")) reading.voltageMv = Milli(*voltage);
  // Drivers disagree on the sign of current_now; the status says which way
  // the charge flows, and the handheld reports a drain as negative.
  const auto current = ReadIntAttribute(folder / "current_now");
  if (current) {
    // With current_now at -1500000 and status Charging, this gives +1500 mA; only Discharging
    // makes it negative.
    const int magnitude = std::abs(Milli(*current));
    reading.currentMa = status == "Discharging" ? -magnitude : magnitude;
  }
  // Copied unscaled into the tenths field.
  if (auto temperature = ReadIntAttribute(folder / "temp")) reading.temperatureTenths = static_cast<int>(*temperature);
  reading.chemistry = ChemistryOf(ReadAttribute(folder / "technology").value_or(""));

  // Life times are estimated only while discharging; any other status returns with them unset.
  if (status != "Discharging") return status;
  // time_to_empty_now wins. The estimates below fill lifeSeconds only when it is absent or not
  // positive, because Seconds leaves those empty.
  if (auto toEmpty = ReadIntAttribute(folder / "time_to_empty_now")) reading.lifeSeconds = Seconds(*toEmpty);
  const auto power = ReadIntAttribute(folder / "power_now");
  // Energy over power gives hours, and times 3600 gives seconds: energy_now 20000000 and power_now
  // 10000000 give 7200 s.
  if (power && *power > 0 && energyNow && energyFull) {
    if (!reading.lifeSeconds) reading.lifeSeconds = Seconds(*energyNow * 3600 / *power);
    reading.fullLifeSeconds = Seconds(*energyFull * 3600 / *power);
  } else if (current && *current != 0 && chargeNow && chargeFull) {
    const std::int64_t drain = std::abs(*current);
    if (!reading.lifeSeconds) reading.lifeSeconds = Seconds(*chargeNow * 3600 / drain);
    reading.fullLifeSeconds = Seconds(*chargeFull * 3600 / drain);
  }
  return status;
}

}  // namespace

PowerReading ReadHostPower(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> supplies;
  std::error_code ec;
  // A listing error stops the walk and keeps whatever was found, so an unreadable folder gives an
  // empty list.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    supplies.push_back(it->path());
  }
  // Sorting makes "first battery" mean first in path order, whatever order the directory returns.
  std::sort(supplies.begin(), supplies.end());

  PowerReading reading;
  bool sawMains = false;
  bool mainsOnline = false;
  bool sawBattery = false;
  std::string batteryStatus;
  for (const auto& supply : supplies) {
    const std::string type = ReadAttribute(supply / "type").value_or("");
    if (type == "Battery") {
      // A missing scope counts as System. The first battery is skipped only for Device scope.
      if (sawBattery || ReadAttribute(supply / "scope").value_or("System") == "Device") continue;
      // Set before reading, so a first battery that reports present 0 still keeps every later
      // battery from being used.
      sawBattery = true;
      batteryStatus = ReadBattery(supply, reading);
    } else if (!type.empty()) {
      // Mains, USB and the USB-C kinds all feed the device from outside.
      sawMains = true;
      // Any one online external supply makes the AC line online; a missing online file counts as
      // offline.
      if (ReadIntAttribute(supply / "online").value_or(0) != 0) mainsOnline = true;
    }
  }
  if (sawMains) {
    reading.acLine = mainsOnline ? AC_LINE_ONLINE : AC_LINE_OFFLINE;
  } else if (reading.batteryPresent) {
    // A full battery counts as on mains. "Not charging", "Unknown" and any other status give
    // AC_LINE_UNKNOWN.
    if (batteryStatus == "Charging" || batteryStatus == "Full") {
      reading.acLine = AC_LINE_ONLINE;
    } else if (batteryStatus == "Discharging") {
      reading.acLine = AC_LINE_OFFLINE;
    } else {
      reading.acLine = AC_LINE_UNKNOWN;
    }
  }
  return reading;
}

}  // namespace platform
