#pragma once
// About (applet 13): tab 1 "General" the software version, model,
// processor, memory and the owner's locale and time zone; tab 2
// "Device ID" the device's name and screen. Everything is read from the
// platform and the host; nothing here is written.

#include <string>

#include "cplmain/PageFrame.h"
#include "platform/Version.h"

namespace platform::cplmain {

// "Version 4.21 (Build 1088)".
std::u16string DescribeVersion(const OSVERSIONINFO& version);

const PageDescription& SystemPage();

}  // namespace platform::cplmain
