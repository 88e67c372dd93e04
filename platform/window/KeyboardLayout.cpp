/*
 * Maps a virtual key plus the Shift and Caps Lock states to the UTF-16 character it types on a US
 * layout, or 0 for none.
 */
#include "window/KeyboardLayout.h"

#include "platform/VirtualKeys.h"

namespace platform {

char16_t CharacterForKey(BYTE virtualKey, bool shift, bool capsLock) {
  // Letters and main-row digits rely on their virtual-key codes equalling their ASCII codes.
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    // Shift and Caps Lock cancel out for letters: 'A' with both gives 'a', with either alone 'A'.
    const bool upper = shift != capsLock;
    return static_cast<char16_t>(upper ? virtualKey : virtualKey + ('a' - 'A'));
  }
  if (virtualKey >= '0' && virtualKey <= '9') {
    // Indexed by digit, so shifted '2' is kShifted[2], '@'.
    static constexpr char16_t kShifted[] = u")!@#$%^&*(";
    return shift ? kShifted[virtualKey - '0'] : static_cast<char16_t>(virtualKey);
  }
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) {
    // Keypad digits ignore Shift.
    return static_cast<char16_t>(u'0' + (virtualKey - VK_NUMPAD0));
  }
  switch (virtualKey) {
    case VK_SPACE:
      return u' ';
    case VK_RETURN:
      return u'\r';
    case VK_BACK:
      return u'\b';
    case VK_TAB:
      return u'\t';
    case VK_ESCAPE:
      // Escape types the ESC control character.
      return 0x1B;
    case VK_MULTIPLY:
      return u'*';
    case VK_ADD:
      return u'+';
    case VK_SUBTRACT:
      return u'-';
    case VK_DECIMAL:
      return u'.';
    case VK_DIVIDE:
      return u'/';
    case VK_OEM_1:
      return shift ? u':' : u';';
    // OEM keys follow the US punctuation pairs; Caps Lock does not affect them.
    case VK_OEM_PLUS:
      return shift ? u'+' : u'=';
    case VK_OEM_COMMA:
      return shift ? u'<' : u',';
    case VK_OEM_MINUS:
      return shift ? u'_' : u'-';
    case VK_OEM_PERIOD:
      return shift ? u'>' : u'.';
    case VK_OEM_2:
      return shift ? u'?' : u'/';
    case VK_OEM_3:
      return shift ? u'~' : u'`';
    case VK_OEM_4:
      return shift ? u'{' : u'[';
    case VK_OEM_5:
      return shift ? u'|' : u'\\';
    case VK_OEM_6:
      return shift ? u'}' : u']';
    case VK_OEM_7:
      return shift ? u'"' : u'\'';
    default:
      return 0;
  }
}

}  // namespace platform
