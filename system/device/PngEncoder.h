#pragma once
// Encodes a screen snapshot as a PNG, for the viewer and screenshots.

#include <cstdint>
#include <vector>

#include "base/Result.h"
#include "device/WindowServer.h"

namespace platform::device {

// Fast compression: the viewer fetches a frame per change, so time matters
// more than bytes on the loopback.
Result<std::vector<std::uint8_t>> EncodePng(const Snapshot& shot);

}  // namespace platform::device
