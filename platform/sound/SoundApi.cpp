// The handheld's sound calls over the sound player and the sound log.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/UniqueFd.h"
#include "files/DevicePath.h"
#include "platform/Errors.h"
#include "platform/Sound.h"
#include "platform/WideText.h"
#include "registry/DwordSetting.h"
#include "sound/HostPlayer.h"
#include "sound/SoundAliases.h"
#include "sound/SoundLog.h"
#include "sound/SoundPlayer.h"
#include "sound/WaveFile.h"

namespace {

using platform::AppendSoundLog;

// The volume is one DWORD holding a channel in each 16-bit half, as waveOutSetVolume stores it and
// PlayerCommand reads it.
const platform::DwordSetting kVolume{HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"Volume"};
// Used when the setting is unset: both halves at full level.
constexpr DWORD kFullVolume = 0xFFFFFFFF;
// Longer sounds than this are not system sounds; the limit keeps a huge
// file from being read whole.
constexpr std::size_t kMaxWaveBytes = 16u << 20;

DWORD DeviceVolume() { return platform::ReadDwordSetting(kVolume).value_or(kFullVolume); }

struct Resolved {
  std::string label;  // what the log names: the device path or alias
  std::filesystem::path host;
};

// A name is an alias when SND_ALIAS is set, or when SND_FILENAME is absent and the name matches an
// alias; otherwise it is a device path. The label keeps the caller's name even when an alias is
// resolved.
platform::Result<Resolved> ResolveSound(std::u16string_view name, DWORD flags) {
  const bool asAlias =
      (flags & SND_ALIAS) == SND_ALIAS || ((flags & SND_FILENAME) == 0 && platform::AliasPath(name).has_value());
  std::u16string path(name);
  Resolved resolved{platform::Utf16ToUtf8(name), {}};
  if (asAlias) {
    auto aliasPath = platform::AliasPath(name);
    if (!aliasPath) return platform::MakeError(ERROR_FILE_NOT_FOUND, "no sound alias " + resolved.label);
    // The built-in file is written first if missing, so the path lookup below can find it.
    platform::EnsureDefaultSound(name);
    path = *aliasPath;
  }
  auto host = platform::HostPathOf(path, platform::PathUse::Existing);
  if (!host) return host.error();
  resolved.host = std::move(*host);
  return resolved;
}

platform::Result<void> CheckWave(const std::filesystem::path& host) {
  // O_NOFOLLOW refuses a symbolic link as the final path element.
  platform::UniqueFd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.Valid()) return platform::MakeError(ERROR_FILE_NOT_FOUND, "cannot open the file");
  // At most kMaxWaveBytes are read, so ParseWave sees only the first 16 MiB of a larger file.
  std::vector<std::uint8_t> bytes(kMaxWaveBytes);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) return platform::MakeError(ERROR_READ_FAULT, "cannot read the file");
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  auto wave = platform::ParseWave(bytes);
  if (!wave) return wave.error();
  return {};
}

const char* ModeOf(DWORD flags) {
  // SND_LOOP counts only together with SND_ASYNC; a synchronous request is logged as sync.
  if ((flags & SND_ASYNC) == 0) return "sync";
  return (flags & SND_LOOP) != 0 ? "loop" : "async";
}

// Plays a checked file at the device volume and logs it; the result text
// gets prefix in front (used when the default stands in for a sound).
BOOL Play(const Resolved& sound, DWORD flags, const char* mode, const std::string& prefix) {
  // Read on every call, so a waveOutSetVolume takes effect on the next sound.
  const DWORD volume = DeviceVolume();
  auto& player = platform::SoundPlayer::Instance();
  // An async sound or a mute stops whatever is playing; a synchronous request does not stop it
  // here.
  if ((flags & SND_ASYNC) != 0 || volume == 0) player.Stop();
  // Mute and a missing host player both return TRUE, with the reason only in the log.
  if (volume == 0) {
    AppendSoundLog(sound.label, mode, volume, prefix + "muted");
    return TRUE;
  }
  const auto command = platform::PlayerCommand(sound.host, volume);
  if (!command) {
    AppendSoundLog(sound.label, mode, volume, prefix + "silent: no host player");
    return TRUE;
  }
  if ((flags & SND_ASYNC) == 0) {
    const std::string result = player.PlaySync(*command);
    AppendSoundLog(sound.label, mode, volume, prefix + result);
    // Any result other than "played", including "stopped", makes a synchronous call fail.
    if (result != "played") {
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
    }
    return TRUE;
  }
  auto started = player.PlayAsync(*command, (flags & SND_LOOP) != 0);
  AppendSoundLog(sound.label, mode, volume,
                 prefix + (started ? std::string("started") : "failed: " + started.error().message));
  if (!started) {
    // The error code of the failed start becomes the last error.
    SetLastError(started.error().code);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL PlaySound(LPCWSTR sound, HMODULE, DWORD flags) {
  auto& player = platform::SoundPlayer::Instance();
  // A null sound or SND_PURGE stops playback and succeeds, whatever the other flags are.
  if (sound == nullptr || (flags & SND_PURGE) != 0) {
    player.Stop();
    AppendSoundLog("-", "stop", DeviceVolume(), "stopped");
    return TRUE;
  }
  const std::string mode = ModeOf(flags);
  const std::string label = platform::Utf16ToUtf8(platform::WideView(sound));
  // Memory and resource sounds are rejected before any lookup.
  if ((flags & SND_MEMORY) != 0 || (flags & SND_RESOURCE) == SND_RESOURCE) {
    AppendSoundLog("(memory or resource)", mode, DeviceVolume(),
                   "failed: sounds in memory and resources are not supported");
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // With SND_NOSTOP, the current sound keeps playing and the new one is refused.
  if ((flags & SND_NOSTOP) != 0 && player.Busy()) {
    AppendSoundLog(label, mode, DeviceVolume(), "failed: another sound is playing");
    return FALSE;
  }
  auto resolved = ResolveSound(platform::WideView(sound), flags);
  // A lookup failure and an unusable file take the same path below, so either can fall back to the
  // default sound.
  platform::Result<void> checked = resolved ? CheckWave(resolved->host) : platform::Result<void>(resolved.error());
  if (checked) return Play(*resolved, flags, mode.c_str(), "");
  const std::string reason = checked.error().message;
  if ((flags & SND_NODEFAULT) == 0) {
    // The default sound stands in, as on the handheld; it never loops.
    auto fallback = ResolveSound(platform::kDefaultAlias, SND_ALIAS);
    if (fallback && CheckWave(fallback->host)) {
      // The log keeps the requested name, and the prefix says why the default played; for example,
      // "default (cannot open the file): played".
      fallback->label = label;
      return Play(*fallback, flags & ~static_cast<DWORD>(SND_LOOP), mode.c_str(), "default (" + reason + "): ");
    }
  }
  AppendSoundLog(label, mode, DeviceVolume(), "failed: " + reason);
  // The last error is the original failure's code, not the fallback's.
  SetLastError(checked.error().code);
  return FALSE;
}

BOOL sndPlaySound(LPCWSTR sound, UINT flags) { return PlaySound(sound, nullptr, flags); }

MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume) {
  // Only the null device is served; any handle fails with MMSYSERR_BADDEVICEID.
  if (device != nullptr) return MMSYSERR_BADDEVICEID;
  if (volume == nullptr) return MMSYSERR_INVALPARAM;
  *volume = DeviceVolume();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
  if (device != nullptr) return MMSYSERR_BADDEVICEID;
  return platform::WriteDwordSetting(kVolume, volume) == ERROR_SUCCESS ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

namespace platform {

void PlayMessageBeep(UINT type) {
  // MB_ICONHAND and MB_ICONEXCLAMATION, in the icon bits of the type.
  constexpr UINT kIconHand = 0x10;
  constexpr UINT kIconExclamation = 0x30;
  // The hand and exclamation icons both select the exclamation alias; every other type, including
  // 0, uses the default alias.
  const UINT icon = type & 0xF0;
  const std::u16string_view alias = icon == kIconExclamation || icon == kIconHand ? kExclamationAlias : kDefaultAlias;
  char label[48];
  // The label records the raw type, so the log tells beeps apart; for example,
  // "MessageBeep(0x00000030) SystemExclamation".
  std::snprintf(label, sizeof label, "MessageBeep(0x%08X) ", static_cast<unsigned>(type));
  auto resolved = ResolveSound(alias, SND_ALIAS);
  if (!resolved || !CheckWave(resolved->host)) {
    AppendSoundLog(label + Utf16ToUtf8(alias), "beep", DeviceVolume(), "failed: the sound file is unusable");
    return;
  }
  resolved->label = label + resolved->label;
  // Beeps always play asynchronously, and an unusable file is logged instead of falling back to
  // another sound.
  Play(*resolved, SND_ASYNC, "beep", "");
}

}  // namespace platform
