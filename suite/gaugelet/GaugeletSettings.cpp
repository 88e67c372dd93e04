// The settings' tables and their codec.
#include "GaugeletSettings.h"

#include <platform/Registry.h>

#include <cstring>
#include <functional>
#include <vector>

#include "StorePlot.h"

namespace gaugelet {

// How a value is stored.
enum class Stored { kDword, kString, kBytes };

// One stored value: its name, how it is stored, where it lives in
// GaugeletValues, and for DWORDs which numbers it may hold.
struct SettingField {
  std::u16string name;
  Stored stored;
  // Returns the member's address inside any GaugeletValues, so one field reads, writes, copies and
  // compares values, loaded_ or a fresh default set.
  std::function<void*(GaugeletValues&)> at;
  DWORD bytes;                       // DWORDs 4; binaries their exact size; strings their capacity
  bool (*accepts)(DWORD) = nullptr;  // DWORDs only; null accepts any
};

namespace {

// ReadField rejects any longer string, and WriteField always writes exactly this many bytes.
constexpr DWORD kStringBytes = 260;  // 129 characters, their terminator, and DeviceName's padding

// Accepts every real kind and also kKindUndecided.
bool IsKind(DWORD value) { return value < kBankKinds || value == kKindUndecided; }
// The store graphs have eight spans.
bool IsZoomIndex(DWORD value) { return value < static_cast<DWORD>(kZoomLevels); }

// The member must take four bytes, since ReadField stores and WriteField writes exactly
// sizeof(DWORD) through its address.
template <typename T>
SettingField Dword(const char16_t* name, T GaugeletValues::*member, bool (*accepts)(DWORD) = nullptr) {
  return SettingField{name, Stored::kDword, [member](GaugeletValues& v) -> void* { return &(v.*member); },
                      sizeof(DWORD), accepts};
}
SettingField Text(const char16_t* name, std::u16string GaugeletValues::*member) {
  return SettingField{name, Stored::kString, [member](GaugeletValues& v) -> void* { return &(v.*member); },
                      kStringBytes};
}
// The stored binary must match sizeof(T) exactly, or ReadField calls it unreadable.
template <typename T>
SettingField Bytes(const char16_t* name, T GaugeletValues::*member) {
  return SettingField{name, Stored::kBytes, [member](GaugeletValues& v) -> void* { return &(v.*member); }, sizeof(T)};
}
// Named through SlotValueName, so slot 1 has no digit.
SettingField Slot(std::u16string_view base, int slot, DWORD SlotSettings::*member, bool (*accepts)(DWORD) = nullptr) {
  return SettingField{SlotValueName(base, slot), Stored::kDword,
                      [slot, member](GaugeletValues& v) -> void* { return &(v.slots[slot].*member); }, sizeof(DWORD),
                      accepts};
}

// The store graphs' zooms, which the store view also saves alone.
std::vector<SettingField> ZoomFields() {
  return {Dword(u"GBS", &GaugeletValues::batteryGraphZoom, IsZoomIndex),
          Dword(u"GMS", &GaugeletValues::memoryGraphZoom, IsZoomIndex),
          Dword(u"GNS", &GaugeletValues::networkGraphZoom, IsZoomIndex)};
}

// The values the options dialog edits, in the order Save writes them.
std::vector<SettingField> OptionFields() {
  // VST is written first, then the zooms, then the rest, then six values per slot.
  std::vector<SettingField> fields{Dword(u"VST", &GaugeletValues::vst)};
  for (SettingField& field : ZoomFields()) fields.push_back(std::move(field));
  const SettingField rest[] = {
      Dword(u"DisableNetMon", &GaugeletValues::networkMonitorOff),
      Text(u"DeviceName", &GaugeletValues::deviceName),
      Dword(u"VBL", &GaugeletValues::speakBatteryLow),
      Dword(u"VBC", &GaugeletValues::speakBatteryCharged),
      Dword(u"VML", &GaugeletValues::speakMemoryLow),
      Dword(u"VSL", &GaugeletValues::speakCardLow),
      Dword(u"VBLV", &GaugeletValues::batteryWarnPercent),
      Dword(u"VMLV", &GaugeletValues::memoryWarnPercent),
      Dword(u"VFreq", &GaugeletValues::alertRepeat),
      Bytes(u"SCI", &GaugeletValues::cardIcons),
      Dword(u"LSCI", &GaugeletValues::lastCardIcon),
      Dword(u"UR", &GaugeletValues::updateRate),
      Dword(u"BS", &GaugeletValues::bankSize),
      Dword(u"PIM", &GaugeletValues::showPercent),
      Dword(u"BT", &GaugeletValues::titleBattery),
      Dword(u"MTB", &GaugeletValues::titleMemory),
      Dword(u"TBB", &GaugeletValues::titleBatteryContent),
      Dword(u"TBM", &GaugeletValues::titleMemoryContent),
      Dword(u"BBP", &GaugeletValues::backupWarning),
  };
  fields.insert(fields.end(), std::begin(rest), std::end(rest));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    fields.push_back(Slot(u"BD", slot, &SlotSettings::batteryDisplay));
    fields.push_back(Slot(u"MT", slot, &SlotSettings::memorySource));
    fields.push_back(Slot(u"MN", slot, &SlotSettings::memoryText));
    // Named directly, not through SlotValueName, so the kind is D0, D1, D2 while slot 1's display
    // is BD, between BD0 and BD2.
    fields.push_back(SettingField{u"D" + std::u16string(1, static_cast<char16_t>(u'0' + slot)), Stored::kDword,
                                  [slot](GaugeletValues& v) -> void* { return &v.slots[slot].kind; }, sizeof(DWORD),
                                  IsKind});
    fields.push_back(Slot(u"CFN", slot, &SlotSettings::cardText));
    fields.push_back(Slot(u"CC", slot, &SlotSettings::cycleCards));
  }
  return fields;
}

std::vector<SettingField> RateFields() {
  return {Bytes(u"BL", &GaugeletValues::dischargeRate), Bytes(u"BL2", &GaugeletValues::dischargeRate2),
          Bytes(u"BC", &GaugeletValues::chargeRate)};
}
const SettingField& ElapsedField() {
  // Built once and reused by Load, LoadElapsed and SaveElapsed.
  static const SettingField field = Dword(u"SE", &GaugeletValues::secondsOnBattery);
  return field;
}
// Read by Load only: written by the installer or by other parts of the bar.
std::vector<SettingField> ReadOnlyFields() {
  return {Text(u"InstallDir", &GaugeletValues::installDir), Text(u"Explore", &GaugeletValues::explorer)};
}
std::vector<SettingField> TitleBarFields() {
  return {Dword(u"VBBX", &GaugeletValues::titleBatteryX), Dword(u"VBBY", &GaugeletValues::titleBatteryY),
          Dword(u"VBMX", &GaugeletValues::titleMemoryX), Dword(u"VBMY", &GaugeletValues::titleMemoryY)};
}

enum class ReadResult { kRead, kMissing, kUnreadable };

// kMissing for a null key or an absent value; kUnreadable when the value exists but has the wrong
// type or size or fails accepts. The target changes only on kRead.
ReadResult ReadField(HKEY key, const SettingField& field, GaugeletValues& values) {
  if (key == nullptr) return ReadResult::kMissing;
  DWORD type = 0;
  DWORD size = 0;
  // The first query only learns the size the data needs.
  if (RegQueryValueEx(key, field.name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return ReadResult::kMissing;
  // At least one byte, so data() points at storage even for a zero-length value.
  std::vector<BYTE> data(std::max<DWORD>(size, 1));
  if (RegQueryValueEx(key, field.name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return ReadResult::kUnreadable;
  void* target = field.at(values);
  switch (field.stored) {
    case Stored::kDword: {
      // A DWORD stored as another type or length is unreadable, not converted.
      if (type != REG_DWORD || size != sizeof(DWORD)) return ReadResult::kUnreadable;
      DWORD value = 0;
      std::memcpy(&value, data.data(), sizeof(value));
      if (field.accepts != nullptr && !field.accepts(value)) return ReadResult::kUnreadable;
      *static_cast<DWORD*>(target) = value;
      return ReadResult::kRead;
    }
    case Stored::kBytes:
      if (type != REG_BINARY || size != field.bytes) return ReadResult::kUnreadable;
      std::memcpy(target, data.data(), field.bytes);
      return ReadResult::kRead;
    case Stored::kString: {
      // The size must be even and at most the capacity: "Tahoma" with its terminator is 14 bytes.
      if (type != REG_SZ || size > field.bytes || size % 2 != 0) return ReadResult::kUnreadable;
      std::u16string text(size / 2, u'\0');
      std::memcpy(text.data(), data.data(), size);
      // Cut at the first zero, which drops the padding WriteField adds.
      text.resize(std::char_traits<char16_t>::length(text.c_str()));
      *static_cast<std::u16string*>(target) = std::move(text);
      return ReadResult::kRead;
    }
  }
  return ReadResult::kUnreadable;
}

void WriteField(HKEY key, const SettingField& field, GaugeletValues& values) {
  if (key == nullptr) return;
  const void* source = field.at(values);
  switch (field.stored) {
    case Stored::kDword:
    case Stored::kBytes:
      // The result is not checked; a failed write leaves the stored value unchanged.
      RegSetValueEx(key, field.name.c_str(), 0, field.stored == Stored::kDword ? REG_DWORD : REG_BINARY,
                    static_cast<const BYTE*>(source), field.bytes);
      return;
    case Stored::kString: {
      // Written at its full capacity, the text followed by zeros.
      std::u16string text = *static_cast<const std::u16string*>(source);
      // Capacity 260 gives 129 characters plus the terminator, 130 char16_t or 260 bytes; longer
      // text is cut to 129.
      text.resize(field.bytes / 2 - 1, u'\0');
      text.push_back(u'\0');
      RegSetValueEx(key, field.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()), field.bytes);
      return;
    }
  }
}

// Copies a field's value from one set of values to another.
void CopyField(const SettingField& field, GaugeletValues& from, GaugeletValues& to) {
  // Strings are assigned, since a u16string is not plain bytes; other kinds are copied byte for
  // byte.
  if (field.stored == Stored::kString)
    *static_cast<std::u16string*>(field.at(to)) = *static_cast<std::u16string*>(field.at(from));
  else
    std::memcpy(field.at(to), field.at(from), field.bytes);
}

bool SameValue(const SettingField& field, GaugeletValues& a, GaugeletValues& b) {
  if (field.stored == Stored::kString)
    return *static_cast<std::u16string*>(field.at(a)) == *static_cast<std::u16string*>(field.at(b));
  // DWORDs and binaries are compared byte for byte over the field's size.
  return std::memcmp(field.at(a), field.at(b), field.bytes) == 0;
}

}  // namespace

std::array<SlotSettings, kSlotCount> GaugeletValues::DefaultSlots() {
  std::array<SlotSettings, kSlotCount> slots{};
  // Four shown slots and two empty ones.
  constexpr BankKind kinds[kSlotCount] = {BankKind::kBattery,  BankKind::kMemoryUsed, BankKind::kNetworkMonitor,
                                          BankKind::kTimeZone, BankKind::kNone,       BankKind::kNone};
  for (int i = 0; i < kSlotCount; ++i) slots[i].kind = static_cast<DWORD>(kinds[i]);
  return slots;
}

CardIconTable GaugeletValues::DefaultCardIcons() {
  CardIconTable table{};
  // Each entry takes eight bytes; only byte 4 of each is set and the rest stay zero.
  for (int i = 0; i < kCardIconEntries; ++i) table[i * 8 + 4] = 255;
  return table;
}

std::u16string SlotValueName(std::u16string_view base, int slot) {
  std::u16string name(base);
  // Slot 0 gives BD0, slot 1 BD, slot 2 BD2; the digit holds only below slot 10.
  if (slot != 1) name.push_back(static_cast<char16_t>(u'0' + slot));
  return name;
}

GaugeletSettings::GaugeletSettings(int screenWidth) {
  // Measured from the right edge: on a 240-pixel screen the battery sits at 183 and the memory at
  // 173.
  values.titleBatteryX = static_cast<DWORD>(screenWidth - 57);
  values.titleMemoryX = static_cast<DWORD>(screenWidth - 67);
  // loaded_ starts equal to values, so nothing counts as changed before the first load.
  loaded_ = values;
}

GaugeletSettings::~GaugeletSettings() {
  if (key_ != nullptr) RegCloseKey(key_);
}

bool GaugeletSettings::Open() {
  // A second call keeps the open key; RegCreateKeyEx makes the key when it is absent.
  if (key_ != nullptr) return true;
  DWORD disposition = 0;
  return RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key_, &disposition) ==
         ERROR_SUCCESS;
}

void GaugeletSettings::StepSlotValue(int slot, DWORD SlotSettings::*member, DWORD (*next)(DWORD)) {
  if (slot < 0 || slot >= kSlotCount) return;
  std::lock_guard guard(lock_);
  DWORD& value = values.slots[static_cast<std::size_t>(slot)].*member;
  // The whole option set is saved after each step, not only the stepped value.
  value = next(value);
  Save();
}

void GaugeletSettings::Load() {
  std::lock_guard guard(lock_);
  lastReportedHeight = values.bankSize;
  std::vector<SettingField> fields = OptionFields();
  // The rates and the texts go back to their defaults when missing; any
  // other missing value keeps what is in memory.
  std::vector<SettingField> resetWhenMissing = RateFields();
  for (SettingField& field : ReadOnlyFields()) resetWhenMissing.push_back(std::move(field));
  fields.push_back(ElapsedField());
  GaugeletValues defaults;
  // Missing option values keep what is in memory; an unreadable one is recorded, so WriteOwned
  // leaves it as stored.
  for (const SettingField& field : fields) {
    const ReadResult result = ReadField(key_, field, values);
    if (result == ReadResult::kUnreadable)
      unreadable_.insert(field.name);
    else
      unreadable_.erase(field.name);
  }
  for (const SettingField& field : resetWhenMissing) {
    const ReadResult result = ReadField(key_, field, values);
    // The defaults come from a freshly made GaugeletValues.
    if (result != ReadResult::kRead) CopyField(field, defaults, values);
    if (result == ReadResult::kUnreadable)
      unreadable_.insert(field.name);
    else
      unreadable_.erase(field.name);
  }
  // The snapshot lets WriteOwned see which unreadable values were changed since this load.
  loaded_ = values;
}

void GaugeletSettings::LoadTitleBarPositions() {
  std::lock_guard guard(lock_);
  // Results are ignored: the positions never enter unreadable_, and a missing one keeps its value.
  for (const SettingField& field : TitleBarFields()) ReadField(key_, field, values);
}

void GaugeletSettings::Save() {
  std::lock_guard guard(lock_);
  for (const SettingField& field : OptionFields()) WriteOwned(field);
  // Raises the updated flag that the item's OnQueryRefresh takes through ConsumeUpdated to reload.
  MarkUpdated();
}

void GaugeletSettings::SaveGraphZooms() {
  std::lock_guard guard(lock_);
  for (const SettingField& field : ZoomFields()) WriteOwned(field);
  MarkUpdated();
}

void GaugeletSettings::MarkUpdated() {
  const DWORD one = 1;
  if (key_ != nullptr)
    RegSetValueEx(key_, kUpdatedValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
}

void GaugeletSettings::SaveRates() {
  std::lock_guard guard(lock_);
  // Rates are saved without raising the updated flag, so no other process reloads for them.
  for (const SettingField& field : RateFields()) WriteOwned(field);
}

// No lock of its own; WriteOwned takes it.
void GaugeletSettings::SaveElapsed() { WriteOwned(ElapsedField()); }

void GaugeletSettings::WriteOwned(const SettingField& field) {
  std::lock_guard guard(lock_);
  // A value stored in a form this program cannot read stays as stored
  // until it is given a value of this program's own.
  if (unreadable_.contains(field.name) && SameValue(field, values, loaded_)) return;
  WriteField(key_, field, values);
  // loaded_ follows what was written, and the field no longer counts as unreadable.
  CopyField(field, values, loaded_);
  unreadable_.erase(field.name);
}

void GaugeletSettings::LoadElapsed() {
  std::lock_guard guard(lock_);
  ReadField(key_, ElapsedField(), values);
}

bool GaugeletSettings::ConsumeUpdated() {
  std::lock_guard guard(lock_);
  if (key_ == nullptr) return false;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (RegQueryValueEx(key_, kUpdatedValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
    return false;
  // Only a DWORD 1 counts; deleting it means one update is reported once.
  if (type != REG_DWORD || size != sizeof(value) || value != 1) return false;
  RegDeleteValue(key_, kUpdatedValue);
  return true;
}

BankSize GaugeletSettings::Size() const {
  // Any stored size other than big or small is treated as tiny.
  return values.bankSize == kBig ? kBig : values.bankSize == kSmall ? kSmall : kTiny;
}

DWORD GaugeletSettings::UpdateSeconds() const {
  // An out-of-range rate index falls back to the first entry.
  return values.updateRate < kUpdateSeconds.size() ? kUpdateSeconds[values.updateRate] : kUpdateSeconds[0];
}

}  // namespace gaugelet
