#include "controls/ControlClasses.h"

#include "window/BuiltinClasses.h"

namespace platform::controls {
namespace {

using Registration = void (*)();

// Every built-in control; a new control adds its line here.
constexpr Registration kControls[] = {
    RegisterStaticClass,
    RegisterButtonClass,
    RegisterEditClass,
};

// Stores the registrar while the library loads. Nothing else runs here: the
// window manager may not exist yet and must not be started by loading.
const bool kInstalled = [] {
  AddBuiltinClassRegistrar(RegisterControlClasses);
  return true;
}();

}  // namespace

void RegisterControlClasses() {
  for (Registration registration : kControls) registration();
}

}  // namespace platform::controls
