#pragma once
// The backlight's settings key, HKEY_CURRENT_USER\ControlPanel\Backlight,
// opened (created when missing) once when the library is loaded and kept
// open until it is unloaded. It holds the platform's luminance levels on
// battery and on external power (0 brightest to 3, which the device applies
// when the change event is set), and the library's own "OnOff" (the light
// switched on) and "AutoMode" (the automatic backlight), all DWORDs.

#include <platform/Registry.h>

#include <optional>

namespace devassist {

inline constexpr char16_t kBacklightKey[] = u"ControlPanel\\Backlight";
inline constexpr char16_t kOnOffValue[] = u"OnOff";
inline constexpr char16_t kAutoModeValue[] = u"AutoMode";
inline constexpr char16_t kBatteryLuminanceValue[] = u"BacklightLuminanceLevel";
inline constexpr char16_t kAcLuminanceValue[] = u"ACBacklightLuminanceLevel";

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
