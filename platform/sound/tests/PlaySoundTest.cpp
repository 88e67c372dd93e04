/*
 * Drives the public sound calls against a temporary device root and checks their outcomes through
 * the sound log they append to. Each test writes a device.ini that names a host player: with none
 * the log reports no host player, /bin/true succeeds and /bin/false fails. The log is read back
 * from .run/sound.log and split into its tab-separated fields. WriteTone's files come from
 * SynthesizeTone, so every file played is real WAVE data.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/Sound.h"
#include "sound/SoundPlayer.h"
#include "sound/WaveFile.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"

namespace platform {
namespace {

using testing::ScopedDeviceRoot;
using testing::ScopedManualClock;

struct LogLine {
  std::string tick, sound, mode, volume, result;
};

// Splits each log line at its first four tabs, and the result field takes the rest of the line. A
// log file that does not exist gives an empty list.
std::vector<LogLine> ReadLog(const ScopedDeviceRoot& root) {
  std::ifstream in(root.Path() / ".run" / "sound.log");
  std::vector<LogLine> lines;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    LogLine entry;
    std::getline(fields, entry.tick, '\t');
    std::getline(fields, entry.sound, '\t');
    std::getline(fields, entry.mode, '\t');
    std::getline(fields, entry.volume, '\t');
    std::getline(fields, entry.result);
    lines.push_back(entry);
  }
  return lines;
}

// Builds the device.ini text that selects the host player for the root.
std::string Config(const std::string& player) { return "[sound]\nplayer = " + player + "\n"; }

void WriteTone(const ScopedDeviceRoot& root, const char* name) {
  const std::array<int, 1> tone{440};
  // Writes a 50 ms, 440 Hz tone under My Documents, which the tests then reach through device
  // paths.
  std::ofstream(root.Path() / "My Documents" / name, std::ios::binary) << SynthesizeTone(tone, 50);
}

TEST(PlaySoundTest, AliasesPlayRealDefaultFilesAndAreLogged) {
  // Tick 1234 is the value the first log line's tick field must show.
  ScopedManualClock clock(FileTimeOf(2025, 1, 1), 1234);
  ScopedDeviceRoot root(Config("none").c_str());
  EXPECT_TRUE(PlaySound(u"SystemExclamation", nullptr, SND_ALIAS | SND_SYNC));
  EXPECT_TRUE(sndPlaySound(u"SystemDefault", SND_ASYNC));
  for (const char* file : {"Exclam.wav", "Default.wav"}) {
    std::ifstream in(root.Path() / "Windows" / file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto wave = ParseWave(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(wave.ok()) << file;
    EXPECT_GE(wave->DurationMs(), 150u);
  }
  const auto log = ReadLog(root);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].tick, "1234");
  EXPECT_EQ(log[0].sound, "SystemExclamation");
  EXPECT_EQ(log[0].mode, "sync");
  EXPECT_EQ(log[0].volume, "0xFFFFFFFF");
  // With player none the synchronous call still succeeds, and the default full volume is logged as
  // 0xFFFFFFFF.
  EXPECT_EQ(log[0].result, "silent: no host player");
  EXPECT_EQ(log[1].sound, "SystemDefault");
  EXPECT_EQ(log[1].mode, "async");
}

// The system module of event sounds plays through the same layer: an alias
// or a file, looping until stopped, and the stop, all in the sound log.
TEST(PlaySoundTest, TheEventSoundModulePlaysAndStopsThroughTheSoundLayer) {
  ScopedDeviceRoot root(Config("none").c_str());
  // OSSVCS_MODULE is copied into the root's Windows folder so that LoadLibrary finds it by its
  // device path.
  std::filesystem::copy_file(OSSVCS_MODULE, root.Path() / "Windows" / "ossvcs.dll");
  HMODULE module = LoadLibrary(u"\\windows\\ossvcs.dll");
  ASSERT_NE(module, nullptr) << GetLastError();
  using PlayEvent = BOOL (*)(LPCWSTR, DWORD);
  using StopEvents = BOOL (*)();
  auto play = reinterpret_cast<PlayEvent>(GetProcAddress(module, "PlayEventSoundScript"));
  auto stop = reinterpret_cast<StopEvents>(GetProcAddress(module, "StopEventSounds"));
  ASSERT_NE(play, nullptr);
  ASSERT_NE(stop, nullptr);
  WriteTone(root, "event.wav");
  EXPECT_TRUE(play(u"SystemExclamation", 0));
  EXPECT_TRUE(play(u"\\My Documents\\event.wav", SND_LOOP));
  EXPECT_TRUE(stop());
  EXPECT_FALSE(play(u"\\My Documents\\missing.wav", SND_NODEFAULT));
  SetLastError(0);
  EXPECT_FALSE(play(nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(FreeLibrary(module));

  const auto log = ReadLog(root);
  // The log needs at least four lines: the play, the loop, the stop and the refused missing file.
  // The null sound returns before PlaySound, so it adds no line.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0].sound, "SystemExclamation");
  EXPECT_EQ(log[0].mode, "async");
  EXPECT_EQ(log[1].sound, "\\My Documents\\event.wav");
  EXPECT_EQ(log[1].mode, "loop");
  EXPECT_EQ(log[2].mode, "stop");
  EXPECT_EQ(log[3].sound, "\\My Documents\\missing.wav");
  EXPECT_EQ(log[3].result.rfind("failed", 0), 0u) << log[3].result;
}

TEST(PlaySoundTest, AHostPlayerRunsAsARealProcess) {
  ScopedDeviceRoot root(Config("/bin/true").c_str());
  WriteTone(root, "ding.wav");
  EXPECT_TRUE(PlaySound(u"\\My Documents\\ding.wav", nullptr, SND_FILENAME | SND_SYNC));
  // A second root with a failing player. The path is spelled in a different case here, and the
  // logged failure is the player's exit status, so the file must still have been found.
  ScopedDeviceRoot failing(Config("/bin/false").c_str());
  WriteTone(failing, "ding.wav");
  EXPECT_FALSE(PlaySound(u"\\my documents\\DING.WAV", nullptr, SND_FILENAME | SND_SYNC));
  EXPECT_EQ(ReadLog(root).at(0).result, "played");
  // The log keeps the sound's name as the caller spelled it.
  EXPECT_EQ(ReadLog(root).at(0).sound, "\\My Documents\\ding.wav");
  EXPECT_EQ(ReadLog(failing).at(0).result, "failed: the player exited with status 1");
}

TEST(PlaySoundTest, MissingOrBrokenSoundsFallBackToTheDefaultUnlessForbidden) {
  ScopedDeviceRoot root(Config("none").c_str());
  // The four characters after RIFF are read as a size far beyond these 16 bytes, so end clamps to
  // 16. No chunk header then fits, and the parse fails.
  std::ofstream(root.Path() / "My Documents" / "broken.wav") << "RIFF1234WAVEjunk";
  EXPECT_TRUE(PlaySound(u"\\My Documents\\missing.wav", nullptr, SND_FILENAME));
  SetLastError(0);
  EXPECT_FALSE(PlaySound(u"\\My Documents\\broken.wav", nullptr, SND_FILENAME | SND_NODEFAULT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  // The tab and the line break in the alias become spaces, both in the logged name and in the
  // error text.
  EXPECT_FALSE(PlaySound(u"NoSuch\tAlias\n", nullptr, SND_ALIAS | SND_NODEFAULT));
  EXPECT_FALSE(PlaySound(u"x", nullptr, SND_MEMORY));
  const auto log = ReadLog(root);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].sound, "\\My Documents\\missing.wav");
  // A missing file without SND_NODEFAULT plays the default sound, and the result wraps the
  // default's own outcome.
  EXPECT_EQ(log[0].result.rfind("default (", 0), 0u) << log[0].result;
  EXPECT_NE(log[0].result.find("silent: no host player"), std::string::npos);
  EXPECT_NE(log[1].result.find("failed: not a playable WAV file"), std::string::npos) << log[1].result;
  EXPECT_EQ(log[2].sound, "NoSuch Alias ") << "a name cannot break the log's lines";
  EXPECT_EQ(log[2].result, "failed: no sound alias NoSuch Alias ");
  EXPECT_NE(log[3].result.find("not supported"), std::string::npos);
}

TEST(PlaySoundTest, TheVolumeRoundTripsAndZeroMutes) {
  ScopedDeviceRoot root(Config("/bin/false").c_str());
  DWORD volume = 0;
  ASSERT_EQ(waveOutGetVolume(nullptr, &volume), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_EQ(volume, 0xFFFFFFFFu);
  ASSERT_EQ(waveOutSetVolume(nullptr, 0x80004000u), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  ASSERT_EQ(waveOutGetVolume(nullptr, &volume), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_EQ(volume, 0x80004000u);
  EXPECT_EQ(waveOutGetVolume(nullptr, nullptr), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
  EXPECT_EQ(waveOutSetVolume(reinterpret_cast<HWAVEOUT>(1), 0), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
  ASSERT_EQ(waveOutSetVolume(nullptr, 0), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  // The player is /bin/false, so a success here shows that no player ran at volume 0.
  EXPECT_TRUE(PlaySound(u"SystemDefault", nullptr, SND_SYNC)) << "a muted device plays nothing, successfully";
  const auto log = ReadLog(root);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].volume, "0x00000000");
  EXPECT_EQ(log[0].result, "muted");
}

TEST(PlaySoundTest, ALoopPlaysUntilStopped) {
  // A player that never ends by itself: only a stop ends the loop.
  const auto player = std::filesystem::temp_directory_path() / ("voltora-slow-player-" + std::to_string(::getpid()));
  // exec makes sleep the player process itself, so the SIGTERM sent by Stop reaches it directly.
  std::ofstream(player) << "#!/bin/sh\nexec sleep 30\n";
  std::filesystem::permissions(player, std::filesystem::perms::owner_all);
  ScopedDeviceRoot root(Config(player.string()).c_str());
  WriteTone(root, "alarm.wav");
  ASSERT_TRUE(PlaySound(u"\\My Documents\\alarm.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
  EXPECT_TRUE(SoundPlayer::Instance().Busy());
  EXPECT_FALSE(PlaySound(u"SystemDefault", nullptr, SND_ASYNC | SND_NOSTOP)) << "the loop is still playing";
  // A null sound stops the loop, and because Stop joins the worker, Busy is already false on the
  // next line.
  EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
  EXPECT_FALSE(SoundPlayer::Instance().Busy());
  std::filesystem::remove(player);
  const auto log = ReadLog(root);
  // Exactly three lines are expected: the loop start, the refused SND_NOSTOP call and the stop.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].mode, "loop");
  EXPECT_EQ(log[0].result, "started");
  EXPECT_EQ(log[1].result, "failed: another sound is playing");
  EXPECT_EQ(log[2].mode, "stop");
}

TEST(PlaySoundTest, MessageBeepsAreLogged) {
  ScopedDeviceRoot root(Config("none").c_str());
  PlayMessageBeep(0x30);
  PlayMessageBeep(0);
  const auto log = ReadLog(root);
  ASSERT_EQ(log.size(), 2u);
  // Beep type 0x30 maps to SystemExclamation and type 0 to SystemDefault, with the type written in
  // eight hex digits.
  EXPECT_EQ(log[0].sound, "MessageBeep(0x00000030) SystemExclamation");
  EXPECT_EQ(log[0].mode, "beep");
  EXPECT_EQ(log[1].sound, "MessageBeep(0x00000000) SystemDefault");
}

}  // namespace
}  // namespace platform
