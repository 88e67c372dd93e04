#pragma once
// VLCmn.dll's one export, for programs that load it at run time from the
// suite's folder. No deliverable of the suite loads it.
//
//   1 GetOSVersion()  the platform generation of the OS version the device
//                     reported when the library was loaded; bound by
//                     ordinal only.

#include <cstdint>

enum PPCVERSION : std::uint32_t {
  kPpcBefore3 = 0,       // major version below 3
  kPpc30EarlyBuild = 1,  // 3.0 with a build number below 11000
  kPpc3 = 2,             // any other 3.x
  kPpc4AndLater = 3,     // major version 4 or above
};

inline constexpr int kVLCmnGetOSVersion = 1;

using GetOSVersionProc = PPCVERSION (*)();
