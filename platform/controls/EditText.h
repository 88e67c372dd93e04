#pragma once
// The text of an edit box with its caret, selection and length limit: what
// typing, deleting and selecting do, apart from any window. Positions are
// character indexes; the selection runs between the anchor and the caret.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::controls {

class EditText {
 public:
  // What the handheld's edit boxes start with, and what EM_LIMITTEXT 0
  // gives.
  static constexpr std::size_t kDefaultLimit = 30000;
  static constexpr std::size_t kLargestLimit = 0x7FFFFFFE;

  const std::u16string& Text() const { return text_; }
  // Replaces everything, whatever the limit (as WM_SETTEXT does); the caret
  // goes to the start.
  void SetText(std::u16string_view text);

  std::size_t Caret() const { return caret_; }
  std::size_t Anchor() const { return anchor_; }
  std::size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  std::size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool HasSelection() const { return caret_ != anchor_; }
  // Both clamped to the text.
  void Select(std::size_t anchor, std::size_t caret);
  // Moves the caret; extend keeps the anchor (Shift), else the selection goes.
  void MoveCaret(std::size_t position, bool extend);

  std::size_t Limit() const { return limit_; }
  void SetLimit(std::size_t limit) { limit_ = limit == 0 ? kLargestLimit : limit; }

  struct Change {
    bool changed = false;
    bool truncated = false;  // some of the text did not fit under the limit
  };
  // Replaces the selection with as much of text as the limit leaves room for.
  Change ReplaceSelection(std::u16string_view text);
  // Backspace and Delete: the selection, else one character (a "\r\n" pair
  // as one).
  bool DeleteBackward();
  bool DeleteForward();

 private:
  std::u16string text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  std::size_t limit_ = kDefaultLimit;
};

}  // namespace platform::controls
