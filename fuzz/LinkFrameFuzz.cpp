// Frames on the device socket come from any process: any bytes must decode
// or fail cleanly, and what decodes must encode back to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "devicelink/LinkCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  auto frame = platform::link::Decode(bytes);
  if (!frame) return 0;
  const auto again = platform::link::Encode(frame->message, frame->serial);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  return 0;
}
