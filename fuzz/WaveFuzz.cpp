// WAV files come from anywhere on the device: the parser must refuse bad
// bytes with a reason and never describe samples outside the file.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "sound/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto wave = platform::ParseWave(std::span(data, size));
  if (!wave) {
    if (wave.error().message.empty()) std::abort();
    return 0;
  }
  if (wave->dataOffset > size || wave->dataSize > size - wave->dataOffset) std::abort();
  if (wave->blockAlign == 0 || wave->dataSize % wave->blockAlign != 0) std::abort();
  (void)wave->DurationMs();
  return 0;
}
