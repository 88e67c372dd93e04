#pragma once
// What the hardware buttons do. Each button has a key under
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shell\Keys named "40" and its key
// code in hexadecimal ("40C1" for App1): its default value is a command
// line to run, and "Flags" (DWORD) names one of the shell's own actions
// instead (ButtonAction). A button with a flag other than Command ignores
// the command line. Missing keys are written with the defaults at the
// shell's start.

#include <optional>
#include <string>

#include "platform/Types.h"

namespace platform::shell {

// The "Flags" values.
enum class ButtonAction : DWORD {
  Command = 0,  // run the default value's command line
  StartMenu = 1,
  InputPanel = 2,
  Today = 3,
  ScrollUp = 4,
  ScrollDown = 5,
  ScrollLeft = 6,
  ScrollRight = 7,
  Nothing = 8,
  OkClose = 9,  // what a tap on the title bar's OK button does
  ContextMenu = 10,
  Rotate = 11,
};
inline constexpr DWORD kLastButtonAction = static_cast<DWORD>(ButtonAction::Rotate);

struct ButtonBinding {
  ButtonAction action = ButtonAction::Nothing;
  std::u16string commandLine;  // for ButtonAction::Command
};

// The buttons the shell answers for: App1 (0xC1) to App4 (0xC4).
bool IsHardwareButton(BYTE virtualKey);
// "40C1" for 0xC1.
std::u16string ButtonKeyName(BYTE virtualKey);
// The binding a fresh device has.
ButtonBinding DefaultBinding(BYTE virtualKey);
// Writes the defaults of the buttons that have no key yet.
void WriteMissingButtonDefaults();
// The button's binding as the registry says; the default when the button's
// key is missing; Nothing for a flag the shell does not know.
ButtonBinding LookUpButton(BYTE virtualKey);

}  // namespace platform::shell
