/*
 * Converts between the registry's four backlight indexes and slider levels, maps a level to a knob
 * position and back, and picks the control-panel pages from a device probe. KnobLeft and LevelAt
 * both round to the nearest value, so a level survives the trip through a knob position.
 */
#include "BacklightRules.h"

#include <algorithm>

namespace gaugelet {

namespace {
constexpr int kLevelOfIndex[4] = {20, 12, 6, 0};
}  // namespace

std::optional<int> LevelOfIndex(unsigned index) {
  if (index > 3) return std::nullopt;
  return kLevelOfIndex[index];
}

unsigned IndexOfLevel(int level) {
  // Levels are clamped to 0..1000 before dividing, so a negative level writes index 3. With the
  // table, 20 gives quotient 3 and index 0, 12 gives 2 and index 1, 6 gives 1 and index 2, and 0
  // to 5 give index 3, so each table level reads back as itself.
  const int quotient = std::clamp(level, 0, 1000) / 6;
  return 3 - static_cast<unsigned>(std::min(quotient, 3));
}

int KnobLeft(int level, int maximum, int sliderLeft, int barWidth, int knobWidth) {
  if (maximum <= 0) return sliderLeft;
  const int travel = std::max(barWidth - knobWidth, 0);
  // Adding maximum / 2 rounds the pixel offset to the nearest pixel. With maximum 20 and a travel
  // of 80, level 12 gives (960 + 10) / 20 = 48 pixels, which LevelAt reads back as (960 + 40) / 80
  // = 12.
  return sliderLeft + (std::clamp(level, 0, maximum) * travel + maximum / 2) / maximum;
}

int LevelAt(int knobLeft, int maximum, int sliderLeft, int barWidth, int knobWidth) {
  const int travel = barWidth - knobWidth;
  if (travel <= 0) return 0;
  // Rounded to the nearest level: truncating would read a knob put down
  // where it stood as one level less.
  return ((ClampKnob(knobLeft, sliderLeft, barWidth, knobWidth) - sliderLeft) * maximum + travel / 2) / travel;
}

int ClampKnob(int knobLeft, int sliderLeft, int barWidth, int knobWidth) {
  return std::clamp(knobLeft, sliderLeft, sliderLeft + std::max(barWidth - knobWidth, 0));
}

AppletChoice ChooseApplets(const DeviceProbe& probe) {
  // Each later rule overwrites what the earlier ones chose, so the library checks at the end win
  // over every file check.
  AppletChoice choice{u"", u"cplmain.cpl,6"};
  // An empty probe function counts as false, so a probe without callbacks follows only the capable
  // and model rules.
  const auto exists = [&](const char16_t* path) { return probe.fileExists && probe.fileExists(path); };
  const auto loads = [&](const char16_t* path) { return probe.libraryLoads && probe.libraryLoads(path); };
  if (probe.capable && exists(u"\\windows\\mycpl.cpl")) choice.backlight = u"mycpl.cpl,2";
  if (probe.capable && probe.model == u"hp iPAQ h2200") choice.backlight = u"mycpl.cpl,1";
  if (exists(u"\\windows\\oemcpl.cpl")) choice = {u"oemcpl.cpl,1", u"oemcpl.cpl,0"};
  if (loads(u"\\windows\\OEM.cpl")) choice = {u"oem.cpl,0", u"oem.cpl,1"};
  if (exists(u"\\windows\\power.cpl")) {
    choice.power = u"power.cpl";
  } else if (probe.capable) {
    if (probe.model == u"iPAQ 3600" || probe.model == u"iPAQ 3700" || probe.model == u"iPAQ 3800")
      choice.power = u"cplmain.cpl,3";
    else if (probe.model == u"hp iPAQ h2200")
      choice.power = u"mycpl.cpl,2";
    else
      choice.power = u"mycpl.cpl,5";
  } else if (choice.power.empty()) {
    choice.power = u"cplmain.cpl,3";
  }
  if (exists(u"\\windows\\frontlight.cpl")) choice.backlight = u"frontlight.cpl";
  if (exists(u"\\windows\\fjcpl.cpl")) choice.backlight = u"fjcpl.cpl,2";
  if (exists(u"\\windows\\powerg.cpl")) choice.power = u"powerg.cpl,0";
  if (loads(u"\\windows\\HTCCamera.dll")) choice = {u"MyCPL.cpl,1", u"MyCPL.cpl,0"};
  if (loads(u"\\windows\\AsusMyPalPower.dll")) choice = {u"mycpl.cpl,0", u"cplmain.cpl,6"};
  return choice;
}

}  // namespace gaugelet
