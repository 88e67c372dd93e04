/*
 * Reads WAVE bytes by walking RIFF chunks with bounds checks, and builds the synthesized default
 * tones as WAVE bytes in memory. The little-endian readers serve ParseWave and the writers serve
 * SynthesizeTone. ParseWave returns at the first data chunk that follows a valid format chunk, and
 * SynthesizeTone writes a header that ParseWave accepts.
 */
#include "sound/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
  return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v));
  out.push_back(static_cast<char>(v >> 8));
}

Error BadWave(std::string reason) {
  return MakeError(ERROR_INVALID_DATA, "not a playable WAV file: " + std::move(reason));
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;

}  // namespace

Result<WaveFormat> ParseWave(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) return BadWave("no RIFF/WAVE header");
  // Computed in 64 bits so that a RIFF size near 0xFFFFFFFF plus 8 cannot wrap. A RIFF size of
  // 1,000,000 in a 52-byte file gives end 52, so the later checks only use bytes that are really
  // there.
  const std::size_t end = std::min<std::uint64_t>(bytes.size(), std::uint64_t{Le32(bytes, 4)} + 8);
  std::size_t at = 12;
  bool haveFormat = false;
  WaveFormat wave;
  // Each pass needs a whole 8-byte chunk header inside end, which keeps the Le32 and Tag reads
  // below in range.
  while (at + 8 <= end) {
    const std::uint32_t size = Le32(bytes, at + 4);
    const std::size_t body = at + 8;
    if (Tag(bytes, at, "fmt ")) {
      if (haveFormat) return BadWave("two format chunks");
      if (size < 16 || body + 16 > end) return BadWave("the format chunk is cut short");
      wave.format = Le16(bytes, body);
      wave.channels = Le16(bytes, body + 2);
      wave.sampleRate = Le32(bytes, body + 4);
      const std::uint32_t byteRate = Le32(bytes, body + 8);
      wave.blockAlign = Le16(bytes, body + 12);
      wave.bitsPerSample = Le16(bytes, body + 14);
      const std::uint16_t bits = wave.bitsPerSample;
      if (wave.format == kPcm) {
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
          return BadWave("PCM samples of " + std::to_string(bits) + " bits");
      } else if (wave.format == kFloat) {
        if (bits != 32 && bits != 64) return BadWave("float samples of " + std::to_string(bits) + " bits");
      } else {
        return BadWave("format " + std::to_string(wave.format) + " is neither PCM nor float");
      }
      if (wave.channels < 1 || wave.channels > 8) return BadWave(std::to_string(wave.channels) + " channels");
      if (wave.sampleRate < 1 || wave.sampleRate > 384'000)
        return BadWave("a sample rate of " + std::to_string(wave.sampleRate));
      // After the channel and bit checks, blockAlign is at least 1, so the modulo at the data
      // chunk cannot divide by zero; stereo 16-bit gives 4.
      if (wave.blockAlign != wave.channels * bits / 8) return BadWave("the block alignment does not match the samples");
      if (byteRate != wave.sampleRate * wave.blockAlign) return BadWave("the byte rate does not match the samples");
      haveFormat = true;
    } else if (Tag(bytes, at, "data")) {
      if (!haveFormat) return BadWave("the data come before the format");
      // Written as size > end - body so that a huge size cannot overflow body + size.
      if (size > end - body) return BadWave("the data chunk runs past the end of the file");
      if (size % wave.blockAlign != 0) return BadWave("the data end inside a sample");
      wave.dataOffset = body;
      wave.dataSize = size;
      return wave;
    }
    if (size > end - body) break;
    // An odd-sized chunk is followed by one pad byte, so a 3-byte LIST body moves at forward by
    // 12.
    at = body + size + (size & 1);
  }
  return BadWave(haveFormat ? "no data chunk" : "no format chunk");
}

std::string SynthesizeTone(std::span<const int> frequencies, int toneMs) {
  constexpr std::uint32_t kRate = 22'050;
  // For 100 ms this is 2,205 samples per frequency, and fade is 110 samples.
  const std::size_t perTone = kRate * static_cast<std::size_t>(toneMs) / 1000;
  const std::size_t samples = perTone * frequencies.size();
  const std::size_t fade = std::max<std::size_t>(1, kRate / 200);  // 5 ms
  std::string out;
  out += "RIFF";
  // The 36 covers the WAVE tag, the 24-byte format chunk and the data chunk's header; each 16-bit
  // mono sample adds 2 bytes.
  Put32(out, static_cast<std::uint32_t>(36 + samples * 2));
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, kPcm);
  Put16(out, 1);
  Put32(out, kRate);
  Put32(out, kRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, static_cast<std::uint32_t>(samples * 2));
  // When perTone is 0, samples is also 0, so this loop and its modulo by perTone never run.
  for (std::size_t i = 0; i < samples; ++i) {
    const std::size_t inTone = i % perTone;
    // The envelope rises from 0 over the first fade samples of each tone and falls over its last
    // ones, so each tone starts and ends quietly.
    const double envelope = std::min({1.0, static_cast<double>(inTone) / static_cast<double>(fade),
                                      static_cast<double>(perTone - inTone) / static_cast<double>(fade)});
    const double phase = 2 * std::numbers::pi * frequencies[i / perTone] * static_cast<double>(i) / kRate;
    // An amplitude of 12,000 keeps peaks inside the 16-bit range, and the int16 cast stores
    // negative values as two's-complement bytes.
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(12'000 * envelope * std::sin(phase)))));
  }
  return out;
}

}  // namespace platform
