/*
 * Maps the four hardware buttons to shell actions through registry keys named after their key
 * codes. WriteMissingButtonDefaults writes a key for each button that has none, using
 * DefaultBinding. LookUpButton reads the key again on every call: it falls back to DefaultBinding
 * when the key is absent and to Nothing for a flag past kLastButtonAction. A Command binding also
 * needs a non-empty default value.
 */
#include "shell/ButtonTable.h"

#include <cstdio>

#include "platform/VirtualKeys.h"
#include "platform/WideText.h"
#include "shell/RegistryValues.h"

namespace platform::shell {
namespace {

constexpr std::u16string_view kKeysPath = u"SOFTWARE\\Microsoft\\Shell\\Keys\\";

}  // namespace

bool IsHardwareButton(BYTE virtualKey) { return virtualKey >= VK_APP1 && virtualKey <= VK_APP4; }

std::u16string ButtonKeyName(BYTE virtualKey) {
  constexpr char16_t kHex[] = u"0123456789ABCDEF";
  // Two upper-case hex digits follow "40": for 0xC1 the high nibble gives 'C' and the low nibble
  // gives '1', so the name is "40C1".
  return std::u16string(u"40") + kHex[virtualKey >> 4] + kHex[virtualKey & 0xF];
}

ButtonBinding DefaultBinding(BYTE virtualKey) {
  // App1 opens the Start menu, App2 goes to Today, App3 turns the screen
  // and App4 is OK: the shell's own actions, which need no program that a
  // device might lack.
  switch (virtualKey) {
    case VK_APP1:
      return ButtonBinding{ButtonAction::StartMenu, u""};
    case VK_APP2:
      return ButtonBinding{ButtonAction::Today, u""};
    case VK_APP3:
      return ButtonBinding{ButtonAction::Rotate, u""};
    case VK_APP4:
      return ButtonBinding{ButtonAction::OkClose, u""};
    default:
      return ButtonBinding{};
  }
}

void WriteMissingButtonDefaults() {
  // The header puts App4 at 0xC4, so the BYTE counter stops at 0xC5 and never wraps.
  for (BYTE key = VK_APP1; key <= VK_APP4; ++key) {
    const std::u16string path = std::u16string(kKeysPath) + ButtonKeyName(key);
    // A key that already exists is left as it is, even when its values are damaged; only absent
    // keys get defaults.
    if (RegKey::Open(HKEY_LOCAL_MACHINE, path)) continue;
    RegKey created = RegKey::Create(HKEY_LOCAL_MACHINE, path);
    if (!created) continue;
    const ButtonBinding binding = DefaultBinding(key);
    WriteString(created.Get(), u"", binding.commandLine);
    WriteDword(created.Get(), u"Flags", static_cast<DWORD>(binding.action));
  }
}

ButtonBinding LookUpButton(BYTE virtualKey) {
  if (!IsHardwareButton(virtualKey)) return ButtonBinding{};
  RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, std::u16string(kKeysPath) + ButtonKeyName(virtualKey));
  if (!key) return DefaultBinding(virtualKey);
  // A missing or non-DWORD Flags value reads as 0, which is Command; an empty default value then
  // turns it into Nothing below.
  const DWORD flags = ReadDword(key.Get(), u"Flags").value_or(0);
  if (flags > kLastButtonAction) {
    std::fprintf(stderr, "shell: button %s has the unknown flag %u; it does nothing\n",
                 Utf16ToUtf8(ButtonKeyName(virtualKey)).c_str(), static_cast<unsigned>(flags));
    return ButtonBinding{};
  }
  ButtonBinding binding{static_cast<ButtonAction>(flags), u""};
  if (binding.action == ButtonAction::Command) {
    binding.commandLine = ReadString(key.Get(), u"").value_or(u"");
    if (binding.commandLine.empty()) binding.action = ButtonAction::Nothing;
  }
  return binding;
}

}  // namespace platform::shell
