/*
 * Turns a snapshot into one server-sent event: the frame number and six geometry numbers, then the
 * PNG of its pixels in base64.
 */
#include "device/FrameEvents.h"

#include "device/PngEncoder.h"

namespace platform::device {

std::string Base64(const std::uint8_t* data, std::size_t size) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  // Each full group of three bytes becomes four digits, taking six bits at a time from the top.
  for (; i + 3 <= size; i += 3) {
    const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One leftover byte gives two digits and two '='; two leftover bytes give three digits and one
  // '='. Five bytes thus make 4 + 4 = 8 characters, matching reserve's (5+2)/3*4.
  if (i < size) {
    const bool two = i + 1 < size;
    const std::uint32_t v = (data[i] << 16) | (two ? data[i + 1] << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

Result<std::string> FrameEvent(const Snapshot& shot) {
  auto png = EncodePng(shot);
  if (!png) return png.error();
  std::string event = "event: frame\ndata: ";
  event += std::to_string(shot.frame);
  for (const int value : {shot.screenWidth, shot.screenHeight, shot.left, shot.top, shot.width, shot.height}) {
    event += ' ';
    event += std::to_string(value);
  }
  event += ' ';
  event += Base64(png->data(), png->size());
  event += "\n\n";
  return event;
}

}  // namespace platform::device
