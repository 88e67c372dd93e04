#pragma once
// The setup library convention of the handheld's packages: a package may
// carry a library that the installer calls before and after it places the
// files, and before it removes them. Every hook is optional; the numbers
// are the handheld's.

#include "platform/Types.h"

enum codeINSTALL_INIT { codeINSTALL_INIT_CONTINUE = 0, codeINSTALL_INIT_CANCEL = 1 };
enum codeINSTALL_EXIT { codeINSTALL_EXIT_DONE = 0, codeINSTALL_EXIT_UNINSTALL = 1 };
enum codeUNINSTALL_INIT { codeUNINSTALL_INIT_CONTINUE = 0, codeUNINSTALL_INIT_CANCEL = 1 };
enum codeUNINSTALL_EXIT { codeUNINSTALL_EXIT_DONE = 0 };

// Before anything is placed. firstCall is TRUE for the first (here: the
// only) call; previouslyInstalled says the package's registry key exists.
using INSTALL_INIT = codeINSTALL_INIT (*)(HWND parent, BOOL firstCall, BOOL previouslyInstalled, LPCWSTR installDir);
// After the files, registry values and shortcuts, with how many of each
// failed. codeINSTALL_EXIT_UNINSTALL takes the installation back.
using INSTALL_EXIT = codeINSTALL_EXIT (*)(HWND parent, LPCWSTR installDir, WORD failedDirs, WORD failedFiles,
                                          WORD failedRegKeys, WORD failedRegVals, WORD failedShortcuts);
// Before anything is removed; codeUNINSTALL_INIT_CANCEL keeps the package.
using UNINSTALL_INIT = codeUNINSTALL_INIT (*)(HWND parent, LPCWSTR installDir);
// After everything but the setup library itself is removed.
using UNINSTALL_EXIT = codeUNINSTALL_EXIT (*)(HWND parent);
