#pragma once
// The background-light bank's rules as pure functions: the registry's level
// indexes, the slider's geometry, and which control-panel pages the
// battery and backlight taps open on this device.

#include <functional>
#include <optional>
#include <string>

namespace gaugelet {

// The registry stores a level as an index, 0 (brightest) to 3; the bank
// shows it as a level out of kRegistryMaximum.
inline constexpr int kRegistryMaximum = 20;
// The level of an index; nothing for an index above 3 (it is ignored).
std::optional<int> LevelOfIndex(unsigned index);
// The index written for a level: 3 - level / 6, a quotient above 3
// counting as 3.
unsigned IndexOfLevel(int level);

// The slider: where the knob's left edge stands for a level, and the level
// a knob left edge stands for. The knob travels from sliderLeft to
// sliderLeft + barWidth - knobWidth; a knob edge reads as the nearest
// level, so a knob put down where it stood keeps its level.
int KnobLeft(int level, int maximum, int sliderLeft, int barWidth, int knobWidth);
int LevelAt(int knobLeft, int maximum, int sliderLeft, int barWidth, int knobWidth);
// A knob left edge limited to the slider.
int ClampKnob(int knobLeft, int sliderLeft, int barWidth, int knobWidth);

// The control-panel pages (arguments of \Windows\ctlpnl.exe) the battery
// tap and the backlight icon open.
struct AppletChoice {
  std::u16string power;
  std::u16string backlight;
  friend bool operator==(const AppletChoice&, const AppletChoice&) = default;
};
// What the choice asks of the device: whether a file opens for reading and
// whether a library loads.
struct DeviceProbe {
  std::function<bool(const char16_t* path)> fileExists;
  std::function<bool(const char16_t* path)> libraryLoads;
  bool capable = false;
  std::u16string model;
};
AppletChoice ChooseApplets(const DeviceProbe& probe);

}  // namespace gaugelet
