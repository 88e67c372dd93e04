// The edit box's text model: typing over selections, the limit, deleting
// and moving the caret.
#include <gtest/gtest.h>

#include "controls/EditText.h"

namespace platform::controls {
namespace {

TEST(EditTextTest, TypingReplacesTheSelectionAndStopsAtTheLimit) {
  struct Case {
    const char* what;
    std::u16string start;
    std::size_t anchor;
    std::size_t caret;
    std::size_t limit;
    std::u16string typed;
    std::u16string expected;
    std::size_t caretAfter;
    bool truncated;
  };
  // Each case starts from a text, a selection (anchor, caret) and a limit, then replaces the
  // selection with typed.
  const Case cases[] = {
      {"insert at the caret", u"abc", 1, 1, 10, u"X", u"aXbc", 2, false},
      {"replace a selection", u"abcdef", 1, 4, 10, u"X", u"aXef", 2, false},
      {"selection made backwards", u"abcdef", 4, 1, 10, u"", u"aef", 1, false},
      {"cut at the limit", u"ab", 2, 2, 4, u"cdef", u"abcd", 4, true},
      {"full: nothing fits", u"abcd", 4, 4, 4, u"e", u"abcd", 4, true},
      {"a selection makes room", u"abcd", 0, 2, 4, u"XY", u"XYcd", 2, false},
      {"never half a line break", u"abc", 3, 3, 4, u"\r\n", u"abc", 3, true},
  };
  for (const Case& c : cases) {
    EditText text;
    text.SetText(c.start);
    text.SetLimit(c.limit);
    text.Select(c.anchor, c.caret);
    const EditText::Change change = text.ReplaceSelection(c.typed);
    EXPECT_EQ(text.Text(), c.expected) << c.what;
    EXPECT_EQ(text.Caret(), c.caretAfter) << c.what;
    EXPECT_EQ(change.truncated, c.truncated) << c.what;
    EXPECT_FALSE(text.HasSelection()) << c.what;
  }
}

TEST(EditTextTest, BackspaceAndDeleteTakeOneCharacterALineBreakOrTheSelection) {
  EditText text;
  text.SetText(u"ab\r\ncd");
  // Position 4 is just after "\r\n". A backspace there removes both units, leaving "abcd" with the
  // caret at 2.
  text.MoveCaret(4, false);
  EXPECT_TRUE(text.DeleteBackward());
  EXPECT_EQ(text.Text(), u"abcd");
  EXPECT_EQ(text.Caret(), 2u);
  // A forward delete at 2 removes "c".
  EXPECT_TRUE(text.DeleteForward());
  EXPECT_EQ(text.Text(), u"abd");
  text.Select(0, 2);
  EXPECT_TRUE(text.DeleteForward());
  EXPECT_EQ(text.Text(), u"d");
  text.MoveCaret(0, false);
  // A backspace at the start and a delete at the end change nothing and return false.
  EXPECT_FALSE(text.DeleteBackward());
  text.MoveCaret(1, false);
  EXPECT_FALSE(text.DeleteForward());
}

TEST(EditTextTest, PositionsAreClampedAndLimitZeroMeansTheLargest) {
  EditText text;
  text.SetText(u"abc");
  // Both positions are clamped to the length, 3.
  text.Select(100, 200);
  EXPECT_EQ(text.Caret(), 3u);
  // Extending keeps the anchor at 3 and moves the caret to 1, so the selection is ordered as 1..3.
  text.MoveCaret(1, true);
  EXPECT_EQ(text.SelectionStart(), 1u);
  EXPECT_EQ(text.SelectionEnd(), 3u);
  EXPECT_EQ(text.Limit(), EditText::kDefaultLimit);
  // A limit of 0 is read as the largest limit.
  text.SetLimit(0);
  EXPECT_EQ(text.Limit(), EditText::kLargestLimit);
}

}  // namespace
}  // namespace platform::controls
