/*
 * Plays one low-state warning after checking the settle time, the switch and the caller's repeat
 * state, then the exclamation and the phrase.
 */
#include "SpokenAlerts.h"

#include <platform/Clock.h>
#include <platform/Sound.h>

#include "BatteryRules.h"
#include "GaugeletContext.h"

namespace gaugelet {

bool PlayAlert(DWORD enabled, std::int64_t& state, const char16_t* speechFile, DWORD repeatMinutes) {
  const DWORD now = GetTickCount();
  if (now < kSettleMs || enabled == 0) return false;
  if (state != kPlayOnce) {
    if (repeatMinutes == 0 && state != 0) return false;
    // The unsigned difference stays correct across a tick-count wrap; repeatMinutes 5 needs 300000
    // ms since the last play.
    if (repeatMinutes != 0 && state != 0 &&
        static_cast<DWORD>(now - static_cast<DWORD>(state)) < repeatMinutes * 60000u)
      return false;
    // A kPlayOnce state is never overwritten here.
    state = now;
  }
  sndPlaySound(u"SystemExclamation", SND_ALIAS | SND_SYNC);
  if (FileOpens(speechFile)) sndPlaySound(speechFile, SND_FILENAME | SND_SYNC | SND_NODEFAULT);
  return true;
}

}  // namespace gaugelet
