#pragma once
// The contract between the hub and its feature libraries (Tapstrip.dll,
// Gaugelet.dll, VimoLight.dll, VimoTime.dll): four exports with C linkage,
// looked up by name, that take and return 32-bit values.
//
//   VmoCreate(hub, kind)  the feature window for kind, a child of hub (an
//                         existing one is brought to the front and
//                         returned); 0 when the library does not serve the
//                         kind or creation failed.
//   VmoInit()             one-time data set-up; the hub calls it only for
//                         VimoTime.dll, before each attempt to create its
//                         window.
//   VmoShow(show)         shows or hides the feature window; exported for
//                         completeness, the hub never calls it.
//   VmoDestroy()          releases the library's windows and data, and
//                         stops its threads; called once per loaded library
//                         at the hub's exit, right before it is unloaded.
//
// VimoTime.dll also exports VTUninitialize, which the hub calls after its
// VmoDestroy. Every call comes from the hub's one UI thread.

#include <platform/Types.h>
#include <platform/WindowTypes.h>

using VmoCreateProc = HWND (*)(HWND hub, int kind);
using VmoInitProc = BOOL (*)();
using VmoShowProc = BOOL (*)(BOOL show);
using VmoDestroyProc = BOOL (*)();
using VTUninitializeProc = int (*)();

inline constexpr const char16_t* kVmoCreate = u"VmoCreate";
inline constexpr const char16_t* kVmoInit = u"VmoInit";
inline constexpr const char16_t* kVmoShow = u"VmoShow";
inline constexpr const char16_t* kVmoDestroy = u"VmoDestroy";
inline constexpr const char16_t* kVTUninitialize = u"VTUninitialize";
