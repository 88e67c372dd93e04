#pragma once
// The sound log: <device root>/.run/sound.log, one line per sound the
// device played or was asked to play, which tests and the viewer read:
//
//   <tick>\t<sound>\t<sync|async|loop|stop|beep>\t<volume as 0xXXXXXXXX>\t<result>
//
// Each line is one append (O_APPEND, a single write), so lines of several
// processes never mix.

#include <cstdint>
#include <string_view>

#include "platform/Types.h"

namespace platform {

void AppendSoundLog(std::string_view sound, std::string_view mode, DWORD volume, std::string_view result);

}  // namespace platform
