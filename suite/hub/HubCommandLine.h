#pragma once
// The hub's command line: one tab switch, compared with the whole command
// line and case-sensitive, as the Today bars pass it.

#include <platform/Types.h>

// The HubTab the command line asks for: "-vs" 0, "-vt" 1, "-vc" 2,
// "-val" 3, "-vad" 4, "-vl" 5; anything else, and a null or empty line,
// kNoTabRequest.
int ParseHubCommandLine(LPCWSTR commandLine);
