#pragma once
// The backlight's settings key, HKEY_CURRENT_USER\ControlPanel\Backlight,
// opened (created when missing) once when the library is loaded and kept
// open until it is unloaded. It holds "OnOff" (the light switched on),
// "AutoMode" (the automatic backlight) and "ACBrightness" (the register
// value on external power) as DWORDs; the brightness now is the platform's
// backlight level, which keeps its own value.

#include <platform/Registry.h>

#include <optional>

namespace devassist {

inline constexpr char16_t kBacklightKey[] = u"ControlPanel\\Backlight";
inline constexpr char16_t kOnOffValue[] = u"OnOff";
inline constexpr char16_t kAutoModeValue[] = u"AutoMode";
inline constexpr char16_t kAcBrightnessValue[] = u"ACBrightness";

class BacklightKey {
 public:
  // Opened and closed by the library's entry point only, so calls from any
  // thread see a key that stays as it is while they run.
  void Open();
  void Close();

  // A 4-byte REG_DWORD; nothing when the value is missing, of another type
  // or size, or the key could not be opened.
  std::optional<DWORD> ReadDword(const char16_t* name) const;
  bool WriteDword(const char16_t* name, DWORD value) const;

 private:
  HKEY key_ = nullptr;
};

// Tells the device's backlight that its settings changed: the named event
// is created, set and closed. False when it could not be set.
bool SignalBacklightChange();

}  // namespace devassist
