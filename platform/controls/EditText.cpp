/*
 * Keeps an edit box's text, caret and anchor consistent through selecting and editing. All
 * positions are clamped to the text length, and every edit leaves the caret and anchor together at
 * the end of the change. ReplaceSelection is the single path for inserting text under the length
 * limit. Both delete methods pass a selection to ReplaceSelection and otherwise remove a "\r\n"
 * pair as a unit.
 */
#include "controls/EditText.h"

#include <algorithm>

namespace platform::controls {

void EditText::SetText(std::u16string_view text) {
  text_ = std::u16string(text);
  caret_ = 0;
  anchor_ = 0;
}

void EditText::Select(std::size_t anchor, std::size_t caret) {
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
}

void EditText::MoveCaret(std::size_t position, bool extend) {
  caret_ = std::min(position, text_.size());
  if (!extend) anchor_ = caret_;
}

EditText::Change EditText::ReplaceSelection(std::u16string_view text) {
  Change change;
  const std::size_t start = SelectionStart();
  const std::size_t removed = SelectionEnd() - start;
  const std::size_t kept = text_.size() - removed;
  // SetText ignores the limit, so the kept text can already exceed it; room is then zero rather
  // than wrapping. Example: limit 10, 12 characters, 3 selected gives kept 9 and room 1.
  const std::size_t room = kept >= limit_ ? 0 : limit_ - kept;
  std::u16string_view inserted = text.substr(0, std::min(room, text.size()));
  // Never split a "\r\n" pair at the limit.
  if (inserted.size() < text.size() && !inserted.empty() && inserted.back() == u'\r') inserted.remove_suffix(1);
  // Truncated is also set when only the trailing '\r' was dropped.
  change.truncated = inserted.size() < text.size();
  // With no selection and nothing that fits, the text stays untouched, though truncated may still
  // be reported.
  if (removed == 0 && inserted.empty()) return change;
  text_.replace(start, removed, inserted);
  caret_ = anchor_ = start + inserted.size();
  change.changed = true;
  return change;
}

bool EditText::DeleteBackward() {
  if (HasSelection()) return ReplaceSelection({}).changed;
  if (caret_ == 0) return false;
  std::size_t from = caret_ - 1;
  // A caret just after "\r\n" steps back over both characters, so the pair is erased together.
  if (from > 0 && text_[from] == u'\n' && text_[from - 1] == u'\r') --from;
  text_.erase(from, caret_ - from);
  caret_ = anchor_ = from;
  return true;
}

bool EditText::DeleteForward() {
  if (HasSelection()) return ReplaceSelection({}).changed;
  if (caret_ >= text_.size()) return false;
  std::size_t count = 1;
  if (text_[caret_] == u'\r' && caret_ + 1 < text_.size() && text_[caret_ + 1] == u'\n') count = 2;
  text_.erase(caret_, count);
  anchor_ = caret_;
  return true;
}

}  // namespace platform::controls
