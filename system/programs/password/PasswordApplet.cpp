// password.cpl: the control panel's Password applet, and LockDevice, which
// programs find by name to lock the device.
#include "LockScreen.h"
#include "PasswordPage.h"
#include "applets/AppletProtocol.h"
#include "platform/Modules.h"
#include "platform/WideText.h"

// Shows the lock screen and returns once the owner unlocked the device, so
// that the caller may free this library right after. TRUE when it was
// shown and unlocked; FALSE when it could not be shown, or when the
// calling thread was told to quit while locked.
VOLTORA_EXPORT BOOL LockDevice() {
  auto lock = platform::password::LockScreen::Create();
  if (!lock) return FALSE;
  lock->RunUntilUnlocked();
  return lock->Unlocked() ? TRUE : FALSE;
}

VOLTORA_EXPORT LONG CPlApplet(HWND parent, UINT message, LPARAM, LPARAM lParam2) {
  switch (message) {
    case CPL_INIT:
      return 1;
    case CPL_GETCOUNT:
      return 1;
    case CPL_NEWINQUIRE: {
      auto* info = reinterpret_cast<NEWCPLINFO*>(lParam2);
      if (info == nullptr || info->dwSize != sizeof(NEWCPLINFO)) return 1;
      info->lData = 0;
      info->hIcon = nullptr;
      platform::CopyWide(info->szName, std::size(info->szName), u"Password");
      platform::CopyWide(info->szInfo, std::size(info->szInfo), u"Set the owner's password");
      info->szHelpFile[0] = u'\0';
      return 0;
    }
    case CPL_DBLCLK:
    case CPL_STARTWPARMS: {
      auto page = platform::password::PasswordPage::Create(parent);
      if (!page) return 1;
      page->RunUntilClosed();
      // CPL_STARTWPARMS answers TRUE when it handled the start.
      return message == CPL_STARTWPARMS ? 1 : 0;
    }
    default:
      return 0;
  }
}
