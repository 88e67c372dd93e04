#include "controls/CommonControlClasses.h"

#include <mutex>

#include "platform/CommonControls.h"
#include "window/BuiltinClasses.h"

namespace platform {
namespace {

std::once_flag registered;

// Added when the library loads, so that a combo box or list view can be
// created without any call first.
[[maybe_unused]] const bool kRegistrarAdded = [] {
  AddBuiltinClassRegistrar(&RegisterCommonControlClasses);
  return true;
}();

}  // namespace

void RegisterCommonControlClasses() {
  std::call_once(registered, [] {
    RegisterComboBoxClass();
    RegisterTabControlClass();
    RegisterListViewClass();
  });
}

}  // namespace platform

void InitCommonControls() { platform::RegisterCommonControlClasses(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  platform::RegisterCommonControlClasses();
  return TRUE;
}
