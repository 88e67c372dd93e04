#pragma once
// The classes the platform provides itself (the controls) are registered by
// the areas above the window manager. Each area adds a registrar when the
// library loads; the registrars run the first time a window is created of
// a class nobody registered, so a program can create a combo box without
// any call first, and the window manager never depends on the areas above
// it.

namespace platform {

using ClassRegistrar = void (*)();

// Safe during static initialisation.
void AddBuiltinClassRegistrar(ClassRegistrar registrar);
// Runs the registrars that have not run yet; true when any ran. Called
// without the engine lock, since registrars call RegisterClass.
bool RunBuiltinClassRegistrars();

}  // namespace platform
