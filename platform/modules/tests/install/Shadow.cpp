// Installed twice under one name, in \Windows and beside the program; the
// program's copy must win.
#include "platform/Modules.h"
