#pragma once
// DevAssist.dll's exports, for programs that load it at run time. No
// deliverable of the suite loads it. Nine functions with C linkage, bound
// by ordinal only (GetProcAddress(module, MAKEINTRESOURCEA(ordinal))), that
// take and return 32-bit values (and pointers).
//
// Brightness travels on two scales: register values 0-64 and levels 0-20
// in steps of 2, as a slider shows them; a "scale" argument of nonzero asks
// for levels. The device keeps four brightnesses (luminance levels), so a
// brightness set is read back as the nearest of them.
//
//   1 DAGetModel(text)              the device's model text; FALSE: the
//                                   device has no maker's information block
//   2 DAGetBatteryBrightness(scale) 0 while the light is switched off, else
//                                   the brightness on battery power
//   3 DASetBatteryBrightness(scale, mode, level)
//                                   mode kDevAssistStoreOnly: stores the
//                                   brightness (FALSE above 64); any other
//                                   mode applies a register value 0-4 (a
//                                   larger one is refused), switches the
//                                   light off at 0 and on otherwise, and
//                                   signals the backlight; TRUE when
//                                   everything was written
//   4 DAGetAutoBacklight()          whether the automatic backlight is on
//   5 DASetAutoBacklight(on)        switches it, and signals the backlight
//   6 DAGetExpansionPackBatteryLevel(battery, level)
//                                   FALSE: no expansion pack, *level untouched
//   7 DAGetAcBrightness()           the stored brightness on external power
//                                   as a level
//   8 DASetAcBrightness(level)      stores it (level x 64 / 20; FALSE
//                                   above 20)
//   9 DAAcAdapterPresent(assume)    whether external power is connected;
//                                   when the device cannot tell, TRUE only
//                                   for assume == 1
//
// The backlight is signalled by setting the named event
// platform::kBacklightChangeEvent (platform/Backlight.h).

#include <platform/Types.h>

inline constexpr int kDevAssistGetModel = 1;
inline constexpr int kDevAssistGetBatteryBrightness = 2;
inline constexpr int kDevAssistSetBatteryBrightness = 3;
inline constexpr int kDevAssistGetAutoBacklight = 4;
inline constexpr int kDevAssistSetAutoBacklight = 5;
inline constexpr int kDevAssistGetExpansionPackBatteryLevel = 6;
inline constexpr int kDevAssistGetAcBrightness = 7;
inline constexpr int kDevAssistSetAcBrightness = 8;
inline constexpr int kDevAssistAcAdapterPresent = 9;

// The mode of DASetBatteryBrightness that only stores the brightness.
inline constexpr DWORD kDevAssistStoreOnly = 1;

using DAGetModelProc = BOOL (*)(LPWSTR text);
using DAGetBatteryBrightnessProc = int (*)(DWORD scale);
using DASetBatteryBrightnessProc = BOOL (*)(DWORD scale, DWORD mode, DWORD level);
using DAGetAutoBacklightProc = BOOL (*)();
using DASetAutoBacklightProc = BOOL (*)(DWORD on);
using DAGetExpansionPackBatteryLevelProc = BOOL (*)(DWORD battery, LPDWORD level);
using DAGetAcBrightnessProc = int (*)();
using DASetAcBrightnessProc = BOOL (*)(DWORD level);
using DAAcAdapterPresentProc = BOOL (*)(DWORD assume);
