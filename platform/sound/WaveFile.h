#pragma once
// A RIFF/WAVE file's format and where its samples are. Files come from
// anywhere on the device, so every size and offset is checked against the
// bytes before it is believed.

#include <cstdint>
#include <span>
#include <string>

#include "base/Result.h"

namespace platform {

struct WaveFormat {
  std::uint16_t format = 0;  // 1: integer PCM, 3: IEEE float
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint16_t blockAlign = 0;
  std::size_t dataOffset = 0;
  std::size_t dataSize = 0;
  std::uint64_t DurationMs() const {
    const std::uint64_t bytesPerSecond = std::uint64_t{blockAlign} * sampleRate;
    return bytesPerSecond == 0 ? 0 : dataSize * 1000 / bytesPerSecond;
  }
};

// Reads "RIFF" <size> "WAVE" and its chunks (each padded to an even size):
// a "fmt " chunk of PCM (8, 16, 24 or 32 bits) or 32/64-bit float, 1-8
// channels, 1 Hz-384 kHz, with a block alignment and byte rate that agree,
// then a "data" chunk of whole blocks. Other chunks are skipped. A RIFF
// size larger than the file (common in files cut short) is tolerated, but
// the data chunk must lie inside the bytes. ERROR_INVALID_DATA with the
// reason otherwise.
Result<WaveFormat> ParseWave(std::span<const std::uint8_t> bytes);

// A short PCM tone (16-bit mono, 22,050 Hz) with a fade in and out: the
// device's default sounds. frequencies are played one after the other,
// each for toneMs.
std::string SynthesizeTone(std::span<const int> frequencies, int toneMs);

}  // namespace platform
