// \Windows\ossvcs.dll: the system module of event sounds. An event's sound
// is a sound alias or the device path of a WAV file; it plays through the
// sound layer like every other sound, asynchronously, and is logged.
#include "platform/Errors.h"
#include "platform/Modules.h"
#include "platform/Sound.h"

// Plays an event's sound. flags may add SND_LOOP (repeat until
// StopEventSounds) and SND_NODEFAULT (a missing sound plays nothing and the
// call fails); other flags are ignored. FALSE with ERROR_INVALID_PARAMETER
// for a null sound.
VOLTORA_EXPORT BOOL PlayEventSoundScript(LPCWSTR sound, DWORD flags) {
  if (sound == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PlaySound(sound, nullptr, SND_ASYNC | (flags & (SND_LOOP | SND_NODEFAULT)));
}

// Stops the event sound playing now, if any.
VOLTORA_EXPORT BOOL StopEventSounds() { return PlaySound(nullptr, nullptr, SND_PURGE); }
