// The hardware button table: defaults, registry bindings, bad entries.
#include <gtest/gtest.h>

#include "platform/VirtualKeys.h"
#include "shell/ButtonTable.h"
#include "shell/RegistryValues.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace platform::shell {
namespace {

class ButtonTableTest : public ::testing::Test {
 protected:
  // Set up and torn down with each test.
  testing::ScopedDeviceRoot root_;
};

// Writes command as the key's default value and, when flags is given, a Flags DWORD. A failing
// ASSERT_TRUE here returns from this helper only, not from the calling test.
void Bind(BYTE key, std::u16string_view command, std::optional<DWORD> flags) {
  RegKey created = RegKey::Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys\\" + ButtonKeyName(key));
  ASSERT_TRUE(created);
  ASSERT_TRUE(WriteString(created.Get(), u"", command));
  if (flags) {
    ASSERT_TRUE(WriteDword(created.Get(), u"Flags", *flags));
  }
}

TEST_F(ButtonTableTest, KeyNamesAreFortyAndTheHexCode) {
  EXPECT_EQ(ButtonKeyName(VK_APP1), u"40C1");
  EXPECT_EQ(ButtonKeyName(VK_APP4), u"40C4");
  EXPECT_TRUE(IsHardwareButton(0xC1));
  EXPECT_TRUE(IsHardwareButton(0xC4));
  EXPECT_FALSE(IsHardwareButton(0xC0));
  EXPECT_FALSE(IsHardwareButton(0xC5));
}

TEST_F(ButtonTableTest, MissingKeysGiveAndWriteTheDefaults) {
  // Before anything is written, each lookup gives the default and creates no key.
  for (BYTE key = VK_APP1; key <= VK_APP4; ++key) {
    EXPECT_EQ(LookUpButton(key).action, DefaultBinding(key).action);
    EXPECT_FALSE(RegKey::Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys\\" + ButtonKeyName(key)));
  }
  Bind(VK_APP2, u"\\Windows\\mine.exe", 0);
  WriteMissingButtonDefaults();
  // The owner's binding stays; the others are written.
  EXPECT_EQ(LookUpButton(VK_APP2).commandLine, u"\\Windows\\mine.exe");
  RegKey app1 = RegKey::Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C1");
  ASSERT_TRUE(app1);
  // A written default stores its action's number as Flags.
  EXPECT_EQ(ReadDword(app1.Get(), u"Flags"), static_cast<DWORD>(DefaultBinding(VK_APP1).action));
}

TEST_F(ButtonTableTest, RegistryBindingsAreRead) {
  struct Case {
    std::u16string command;
    std::optional<DWORD> flags;
    ButtonAction action;
    std::u16string expectedCommand;
  };
  // Flags 3 gives Today and 9 gives OkClose, and both ignore the command text. Only Command keeps
  // a command line.
  const Case cases[] = {
      {u"\\Windows\\app.exe -x", 0, ButtonAction::Command, u"\\Windows\\app.exe -x"},
      {u"\\Windows\\app.exe", std::nullopt, ButtonAction::Command, u"\\Windows\\app.exe"},
      {u"\\Windows\\app.exe", 3, ButtonAction::Today, u""},
      {u"", 9, ButtonAction::OkClose, u""},
      {u"", 0, ButtonAction::Nothing, u""},    // a command with no line
      {u"x", 99, ButtonAction::Nothing, u""},  // a flag the shell does not know
  };
  for (const Case& c : cases) {
    Bind(VK_APP3, c.command, c.flags);
    const ButtonBinding binding = LookUpButton(VK_APP3);
    // The flags value is printed on failure to show which case failed.
    EXPECT_EQ(binding.action, c.action) << static_cast<int>(c.flags.value_or(0));
    EXPECT_EQ(binding.commandLine, c.expectedCommand);
    // The key is deleted after each case so that a case without Flags does not see the previous
    // case's value.
    RegDeleteKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C3");
  }
}

// A key outside the hardware buttons gets no action.
TEST_F(ButtonTableTest, OtherKeysAreNotButtons) { EXPECT_EQ(LookUpButton(VK_RETURN).action, ButtonAction::Nothing); }

}  // namespace
}  // namespace platform::shell
