/*
 * Checks ParseWave on files built byte by byte and on SynthesizeTone's output. Le32, Le16, Chunk,
 * Format and Riff assemble well-formed pieces whose sizes agree. Each broken case alters one piece
 * so that its reason can be found in the error message.
 */
#include "sound/WaveFile.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string Le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
std::string Le16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// Pads an odd body with one zero byte, matching the padding ParseWave skips between chunks.
std::string Chunk(const std::string& tag, const std::string& body) {
  std::string chunk = tag + Le32(static_cast<std::uint32_t>(body.size())) + body;
  if (body.size() % 2 == 1) chunk.push_back('\0');
  return chunk;
}

std::string Format(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  // Block align and byte rate are derived the way ParseWave checks them: 2 channels of 16 bits
  // give 4, and 32,000 at 8,000 Hz.
  const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
  return Chunk("fmt ", Le16(format) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits));
}

std::string Riff(const std::string& chunks) {
  // The 4 counts the WAVE tag, which the RIFF size includes.
  return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

Result<WaveFormat> Parse(const std::string& bytes) {
  return ParseWave(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(WaveFileTest, GoodFiles) {
  const std::string stereo8 =
      Riff(Format(1, 2, 8000, 8) + Chunk("LIST", "abc") + Chunk("data", std::string(16000, '\x80')));
  auto wave = Parse(stereo8);
  ASSERT_TRUE(wave.ok()) << wave.error().message;
  EXPECT_EQ(wave->channels, 2);
  EXPECT_EQ(wave->blockAlign, 2);
  EXPECT_EQ(wave->dataSize, 16000u);
  // At 8,000 Hz, 2 bytes per block make 16,000 bytes per second, so 16,000 bytes last 1,000 ms.
  EXPECT_EQ(wave->DurationMs(), 1000u);
  // The data chunk is last and has an even size, so its body ends the file.
  EXPECT_EQ(wave->dataOffset, stereo8.size() - 16000);

  const std::array<int, 2> tones{660, 990};
  const std::string tone = SynthesizeTone(tones, 100);
  wave = Parse(tone);
  ASSERT_TRUE(wave.ok()) << wave.error().message;
  EXPECT_EQ(wave->sampleRate, 22050u);
  EXPECT_EQ(wave->bitsPerSample, 16);
  // Two tones of 100 ms give 4,410 samples of 2 bytes; at 44,100 bytes per second that is 200 ms.
  EXPECT_EQ(wave->DurationMs(), 200u);
  // It is sound, not silence: the samples swing well away from zero.
  int peak = 0;
  for (std::size_t i = wave->dataOffset; i + 1 < tone.size(); i += 2) {
    const auto sample =
        static_cast<std::int16_t>(static_cast<std::uint8_t>(tone[i]) | static_cast<std::uint8_t>(tone[i + 1]) << 8);
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  // SynthesizeTone's amplitude is 12,000, so a peak above 10,000 shows that the envelope reaches
  // full level.
  EXPECT_GT(peak, 10000);

  EXPECT_TRUE(Parse(Riff(Format(3, 1, 48000, 32) + Chunk("data", std::string(8, '\0')))).ok()) << "float samples";
  std::string longRiff = Riff(Format(1, 1, 8000, 16) + Chunk("data", std::string(4, '\0')));
  longRiff.replace(4, 4, Le32(1'000'000));
  EXPECT_TRUE(Parse(longRiff).ok()) << "a RIFF size past the end is tolerated";
}

TEST(WaveFileTest, BrokenFilesAreRefusedWithTheirReason) {
  const std::string fmt16 = Format(1, 1, 8000, 16);
  std::string badAlign = Format(1, 2, 8000, 16);
  badAlign[20] = 3;  // block align
  std::string badRate = Format(1, 1, 8000, 16);
  // Changes the low byte of the byte rate.
  badRate[16] = 1;  // byte rate
  std::string runsPast = Riff(fmt16 + Chunk("data", std::string(4, '\0')));
  // Drops two of the four data bytes, so the data chunk's declared size runs past the end.
  runsPast.resize(runsPast.size() - 2);
  struct Case {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"", "no RIFF/WAVE header"},
      {"RIFF\x04\0\0\0AVI ", "no RIFF/WAVE header"},
      {Riff(""), "no format chunk"},
      {Riff(fmt16), "no data chunk"},
      {Riff(Chunk("data", "ab") + fmt16), "the data come before the format"},
      {Riff(Chunk("fmt ", "short")), "the format chunk is cut short"},
      {Riff(fmt16 + fmt16 + Chunk("data", "")), "two format chunks"},
      {Riff(Format(2, 1, 8000, 4) + Chunk("data", "")), "neither PCM nor float"},
      {Riff(Format(1, 1, 8000, 12) + Chunk("data", "")), "PCM samples of 12 bits"},
      {Riff(Format(1, 9, 8000, 16) + Chunk("data", "")), "9 channels"},
      {Riff(Format(1, 1, 0, 16) + Chunk("data", "")), "a sample rate of 0"},
      {Riff(badAlign + Chunk("data", "")), "the block alignment does not match"},
      {Riff(badRate + Chunk("data", "")), "the byte rate does not match"},
      {Riff(fmt16 + Chunk("data", "abc")), "the data end inside a sample"},
      {runsPast, "the data chunk runs past the end"},
  };
  for (const Case& c : cases) {
    auto wave = Parse(c.bytes);
    ASSERT_FALSE(wave.ok()) << c.reason;
    EXPECT_NE(wave.error().message.find(c.reason), std::string::npos) << wave.error().message;
  }
}

}  // namespace
}  // namespace platform
