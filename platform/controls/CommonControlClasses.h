#pragma once
// Registration of the control classes of this folder. Each is idempotent
// in effect (a second registration of a class fails quietly), and all run
// once on the first CreateWindowEx of an unknown class and from
// InitCommonControls.

namespace platform {

void RegisterComboBoxClass();
void RegisterTabControlClass();
void RegisterListViewClass();
void RegisterCommonControlClasses();

}  // namespace platform
