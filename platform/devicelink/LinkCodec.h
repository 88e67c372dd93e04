#pragma once
// Encoding and decoding of the device protocol's frames.
//
// A frame is: u32 length of what follows, u16 kind (the message's position
// in VOLTORA_LINK_MESSAGES plus one), u16 zero, u32 serial, then the fields
// in the order the message's Fields() lists them. Integers are little
// endian; a text is a u32 count of UTF-16 units and the units; a list is a
// u32 count and 32-bit items. The decoder trusts nothing: the length must
// match, the kind be known, every count stay within the limits and every
// byte be used.

#include <cstdint>
#include <span>
#include <vector>

#include "base/Result.h"
#include "devicelink/LinkMessages.h"

namespace platform::link {

struct Frame {
  std::uint32_t serial = 0;
  Message message;
};

// The frame's bytes. The message must not be the empty alternative.
std::vector<std::uint8_t> Encode(const Message& message, std::uint32_t serial);

// The frame in bytes, which must be exactly one frame. Errors name what was
// wrong, for the log line that accompanies dropping the sender.
Result<Frame> Decode(std::span<const std::uint8_t> bytes);

}  // namespace platform::link
