#pragma once
// The handheld's sound calls. Sounds are WAV files on device paths or the
// system aliases ("SystemDefault", "SystemExclamation", whose files are
// \Windows\Default.wav and \Windows\Exclam.wav unless the registry names
// others under HKEY_CURRENT_USER\ControlPanel\Sounds\<alias>, value
// "Sound"). Each is played on the host's audio when device.ini
// [sound] player allows one, and every play is written to the sound log,
// <device root>/.run/sound.log (see docs/architecture.md, "Sounds").

#include "platform/Types.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_PURGE 0x0040
#define SND_NOWAIT 0x00002000
#define SND_ALIAS 0x00010000
#define SND_FILENAME 0x00020000
#define SND_RESOURCE 0x00040004

using MMRESULT = UINT;
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_INVALPARAM 11

struct HWAVEOUT__;
using HWAVEOUT = HWAVEOUT__*;

// Plays a sound. SND_FILENAME takes sound as a device path, SND_ALIAS as an
// alias; with neither, a known alias is played as one and anything else as
// a path. A sound that is missing or not a valid PCM WAV file plays the
// default sound instead unless SND_NODEFAULT is given (then FALSE). A null
// sound or SND_PURGE stops the sound playing asynchronously. SND_ASYNC
// returns at once; SND_LOOP (with SND_ASYNC) repeats until stopped;
// SND_NOSTOP fails while another sound plays. SND_MEMORY and SND_RESOURCE
// are not supported (FALSE, ERROR_NOT_SUPPORTED). module is ignored.
BOOL PlaySound(LPCWSTR sound, HMODULE module, DWORD flags);
BOOL sndPlaySound(LPCWSTR sound, UINT flags);

// The device volume: low word left, high word right, 0xFFFF full; 0 is
// muted. Device 0 (a null handle) is the device's one output; any other
// is MMSYSERR_BADDEVICEID. Kept in HKEY_CURRENT_USER\ControlPanel\Volume,
// value "Volume" (0xFFFFFFFF when missing).
MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);

namespace platform {

// Plays and logs the sound of a MessageBeep type: MB_ICONEXCLAMATION (and
// MB_ICONHAND) the exclamation, every other type the default sound,
// asynchronously. The window area's MessageBeep calls this.
void PlayMessageBeep(UINT type);

}  // namespace platform
