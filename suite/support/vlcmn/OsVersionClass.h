#pragma once
// The platform generation of an OS version, and the version record as the
// library takes it from the device.

#include <platform/Version.h>

#include "contracts/VLCmnContract.h"

namespace vlcmn {

// The device's version, preset to 3.0 build 0 so that a failed query
// leaves that version.
OSVERSIONINFO QueryOsVersion();

// Below 3: kPpcBefore3; 3.0 with a build up to 10999: kPpc30EarlyBuild;
// any other 3.x: kPpc3; 4 and above: kPpc4AndLater.
PPCVERSION ClassifyOsVersion(const OSVERSIONINFO& info);

}  // namespace vlcmn
