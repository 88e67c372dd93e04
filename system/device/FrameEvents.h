#pragma once
// The screen as the web viewer's event stream carries it: each change is a
// server-sent event
//   event: frame
//   data: FRAME SCREENWIDTH SCREENHEIGHT LEFT TOP WIDTH HEIGHT PNG
// where PNG (base64) is the picture of the changed rectangle at LEFT,TOP
// of a screen of SCREENWIDTH x SCREENHEIGHT after the viewer's last frame,
// and the whole screen when the viewer has none yet. The page paints it
// over what it shows.

#include <string>

#include "base/Result.h"
#include "device/WindowServer.h"

namespace platform::device {

// The event of a snapshot that holds pixels (CaptureSince).
Result<std::string> FrameEvent(const Snapshot& shot);

// Standard base64 with padding.
std::string Base64(const std::uint8_t* data, std::size_t size);

}  // namespace platform::device
