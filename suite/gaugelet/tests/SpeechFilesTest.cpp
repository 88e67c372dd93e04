// The spoken warnings' speech files as the build records them, and as the
// bar plays them: each a WAV the platform's sound layer accepts, a phrase
// long, played right after the system's exclamation.
#include <gtest/gtest.h>
#include <platform/WideText.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BatteryRules.h"
#include "SpokenAlerts.h"
#include "sound/WaveFile.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"

namespace gaugelet {
namespace {

struct SpeechFile {
  const char16_t* devicePath;  // where the bar plays it from
  const char* built;           // the build's recording
};

constexpr SpeechFile kSpeechFiles[] = {
    {kBatteryLowSpeech, "BIL.wav"},
    {kBatteryChargedSpeech, "BFC.wav"},
    {kMemoryLowSpeech, "MIL.wav"},
    {kCardLowSpeech, "SCL.wav"},
};

std::vector<std::uint8_t> SpeechBytes(const char* name) {
  std::ifstream in(std::filesystem::path(GAUGELET_SPEECH_DIR) / name, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sound log's lines as (sound, mode, result).
std::vector<std::vector<std::string>> SpeechSoundLog(const platform::testing::ScopedDeviceRoot& root) {
  std::ifstream in(root.Path() / ".run" / "sound.log");
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() == 5) lines.push_back({fields[1], fields[2], fields[4]});
  }
  return lines;
}

TEST(SpeechFilesTest, EachIsAPhraseOfSpeechTheSoundLayerAccepts) {
  for (const auto& file : kSpeechFiles) {
    SCOPED_TRACE(file.built);
    const std::vector<std::uint8_t> bytes = SpeechBytes(file.built);
    const auto wave = platform::ParseWave(bytes);
    ASSERT_TRUE(wave.ok()) << wave.error().message;
    EXPECT_EQ(wave->format, 1u);
    EXPECT_EQ(wave->channels, 1u);
    EXPECT_EQ(wave->bitsPerSample, 16u);
    EXPECT_EQ(wave->sampleRate, 22050u);
    EXPECT_GE(wave->DurationMs(), 300u);
    EXPECT_LE(wave->DurationMs(), 4000u);
    // Speech, not silence: the loudest sample reaches a tenth of full scale.
    int loudest = 0;
    for (std::size_t at = wave->dataOffset; at + 1 < wave->dataOffset + wave->dataSize; at += 2) {
      const auto sample = static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
      loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GE(loudest, 3277);
  }
}

TEST(SpeechFilesTest, AWarningPlaysTheExclamationThenItsSpeech) {
  for (const auto& file : kSpeechFiles) {
    SCOPED_TRACE(file.built);
    // A player that takes any file and ends at once, so the log says what
    // was handed to it.
    platform::testing::ScopedDeviceRoot root("[sound]\nplayer = /bin/true\n");
    platform::testing::ScopedManualClock clock;
    clock->Advance(kSettleMs);
    std::filesystem::copy_file(std::filesystem::path(GAUGELET_SPEECH_DIR) / file.built, root.Path() / file.built);
    std::int64_t state = 0;
    EXPECT_TRUE(PlayAlert(1, state, file.devicePath, 0));
    const auto log = SpeechSoundLog(root);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], (std::vector<std::string>{"SystemExclamation", "sync", "played"}));
    EXPECT_EQ(log[1], (std::vector<std::string>{platform::Utf16ToUtf8(file.devicePath), "sync", "played"}));
  }
}

}  // namespace
}  // namespace gaugelet
