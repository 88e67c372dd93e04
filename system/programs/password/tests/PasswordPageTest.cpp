// The Password page: sets a password typed twice, asks for the current one
// before a change or a clear, and says what was wrong.
#include "OwnerPassword.h"
#include "PasswordPage.h"
#include "WindowTestKit.h"
#include "platform/Dialogs.h"

namespace platform::password {
namespace {

using platform::testing::Pump;
using PasswordPageTest = platform::testing::WindowTest;

// Taps the centre of the control in screen coordinates and pumps, so Command has run before the
// test checks anything.
void Tap(platform::StandaloneScreen& screen, HWND page, int id) {
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(GetDlgItem(page, id), &rect)) << "control " << id;
  screen.Tap(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  Pump();
}

std::u16string Status(HWND page) {
  WCHAR text[128]{};
  GetWindowText(GetDlgItem(page, PasswordPage::kStatusId), text, 128);
  return text;
}

TEST_F(PasswordPageTest, APasswordTypedTwiceIsSet) {
  struct Case {
    const char* name;
    const char16_t* fresh;
    const char16_t* confirm;
    const char16_t* status;  // null: the password is set and the page closes
  };
  const Case cases[] = {
      {"nothing typed", u"", u"", u"Type the new password."},
      {"two that differ", u"1234", u"1243", u"The two new passwords differ."},
      {"the same twice", u"1234", u"1234", nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case starts with no password, so the page has no Current box, as checked below, and its
    // first button reads Set.
    ASSERT_TRUE(ClearPassword());
    auto page = PasswordPage::Create(nullptr);
    ASSERT_TRUE(page);
    EXPECT_EQ(GetDlgItem(page->Window(), PasswordPage::kCurrentId), nullptr);
    // Text is put straight into the boxes instead of being typed.
    SetWindowText(GetDlgItem(page->Window(), PasswordPage::kNewId), test.fresh);
    SetWindowText(GetDlgItem(page->Window(), PasswordPage::kConfirmId), test.confirm);
    Tap(Screen(), page->Window(), PasswordPage::kSetId);
    // The page closes, and a password gets stored, only in the case with a null expected status.
    EXPECT_EQ(page->Closed(), test.status == nullptr);
    EXPECT_EQ(IsPasswordSet(), test.status == nullptr);
    if (test.status != nullptr) {
      EXPECT_EQ(Status(page->Window()), test.status);
    }
  }
  // Only the last case stored anything, so the password is 1234.
  EXPECT_TRUE(CheckPassword(u"1234"));
}

TEST_F(PasswordPageTest, ChangingOrClearingAsksForTheCurrentPassword) {
  ASSERT_TRUE(SetPassword(u"1111"));
  {
    auto page = PasswordPage::Create(nullptr);
    ASSERT_TRUE(page);
    SetWindowText(GetDlgItem(page->Window(), PasswordPage::kCurrentId), u"2222");
    Tap(Screen(), page->Window(), PasswordPage::kClearId);
    EXPECT_FALSE(page->Closed());
    EXPECT_EQ(Status(page->Window()), u"The current password is wrong.");
    // A wrong current password blocks Clear, and the stored password stays as it was.
    EXPECT_TRUE(CheckPassword(u"1111"));

    // The failed check emptied the Current box, so it is filled again before the change.
    SetWindowText(GetDlgItem(page->Window(), PasswordPage::kCurrentId), u"1111");
    SetWindowText(GetDlgItem(page->Window(), PasswordPage::kNewId), u"3333");
    SetWindowText(GetDlgItem(page->Window(), PasswordPage::kConfirmId), u"3333");
    Tap(Screen(), page->Window(), PasswordPage::kSetId);
    EXPECT_TRUE(page->Closed());
    EXPECT_TRUE(CheckPassword(u"3333"));
  }
  // This new page sees 3333 set, so it has a Clear button and a Current box.
  auto page = PasswordPage::Create(nullptr);
  ASSERT_TRUE(page);
  SetWindowText(GetDlgItem(page->Window(), PasswordPage::kCurrentId), u"3333");
  Tap(Screen(), page->Window(), PasswordPage::kClearId);
  EXPECT_TRUE(page->Closed());
  EXPECT_FALSE(IsPasswordSet());
}

}  // namespace
}  // namespace platform::password
