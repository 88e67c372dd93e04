#pragma once
// The platform's built-in window classes, one registration function per
// control, all called once per process from RegisterControlClasses (which
// the window manager runs before its first class lookup).

namespace platform::controls {

void RegisterStaticClass();
void RegisterButtonClass();
void RegisterEditClass();

void RegisterControlClasses();

}  // namespace platform::controls
