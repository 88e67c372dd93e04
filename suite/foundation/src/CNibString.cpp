/*
 * Implements the shared string helper: one lazily created instance guarded by a mutex,
 * null-checked wrappers over the platform's string calls, and slicing operations that test their
 * inputs against kWorkLength and write results through Store. DeleteInstance frees the instance,
 * and the next Instance call makes a fresh one with no resource module set.
 */
#include "foundation/CNibString.h"

#include <algorithm>
#include <mutex>
#include <string_view>

#include <platform/Resources.h>
#include <platform/WideText.h>

namespace {

std::mutex instanceLock;
CNibString* instance = nullptr;

std::u16string_view View(LPCWSTR s) { return platform::WideView(s); }

// Writes text into dst through the working copy's limit.
BOOL Store(LPWSTR dst, std::u16string_view text) {
  // A result of 256 characters or more is refused and dst is left untouched.
  if (text.size() >= static_cast<std::size_t>(CNibString::kWorkLength)) return FALSE;
  // move rather than copy, since dst may overlap the source, as when Mid slices a string into
  // itself.
  std::char_traits<char16_t>::move(dst, text.data(), text.size());
  dst[text.size()] = u'\0';
  return TRUE;
}

// A string of 255 characters fits; one of 256 does not.
bool Fits(LPCWSTR s) { return platform::WideLength(s) < static_cast<std::size_t>(CNibString::kWorkLength); }

}  // namespace

CNibString* CNibString::Instance() {
  std::lock_guard lock(instanceLock);
  if (instance == nullptr) instance = new CNibString();
  return instance;
}

void CNibString::DeleteInstance() {
  std::lock_guard lock(instanceLock);
  delete instance;
  instance = nullptr;
}

BOOL CNibString::Copy(LPWSTR dst, LPCWSTR src) const {
  if (dst == nullptr || src == nullptr) return FALSE;
  lstrcpy(dst, src);
  return TRUE;
}

BOOL CNibString::Append(LPWSTR dst, LPCWSTR src) const {
  if (dst == nullptr || src == nullptr) return FALSE;
  lstrcat(dst, src);
  return TRUE;
}

BOOL CNibString::Empty(LPWSTR s) const {
  if (s == nullptr) return FALSE;
  s[0] = u'\0';
  return TRUE;
}

BOOL CNibString::IsEmpty(LPCWSTR s) const { return s == nullptr || s[0] == u'\0'; }

int CNibString::Len(LPCWSTR s) const { return static_cast<int>(platform::WideLength(s)); }

int CNibString::Compare(LPCWSTR a, LPCWSTR b) const {
  if (a == nullptr || b == nullptr) return -1;
  return lstrcmp(a, b);
}

int CNibString::CompareNoCase(LPCWSTR a, LPCWSTR b) const {
  if (a == nullptr || b == nullptr) return -1;
  return lstrcmpi(a, b);
}

int CNibString::Find(LPCWSTR s, LPCWSTR sub, int start) const {
  // start may equal the length, where an empty sub is found: Find(u"abc", u"", 3) returns 3.
  if (s == nullptr || sub == nullptr || start < 0 || start > Len(s)) return -1;
  const std::size_t at = View(s).find(View(sub), static_cast<std::size_t>(start));
  return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

WCHAR CNibString::FirstChar(LPCWSTR s) const { return s == nullptr ? u'\0' : s[0]; }

WCHAR CNibString::LastChar(LPCWSTR s) const {
  const int n = Len(s);
  return n == 0 ? u'\0' : s[n - 1];
}

BOOL CNibString::Mid(LPWSTR dst, LPCWSTR src, int start, int count) const {
  // start + count must lie within src: on "hello", start 1 and count 3 gives "ell", while start 3
  // and count 3 fails.
  if (dst == nullptr || src == nullptr || !Fits(src) || start < 0 || count < 0 || Len(src) < start + count) {
    return FALSE;
  }
  return Store(dst, View(src).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
}

BOOL CNibString::MidClamped(LPWSTR dst, LPCWSTR src, int start, int count) const {
  if (dst == nullptr || src == nullptr || !Fits(src)) return FALSE;
  const int length = Len(src);
  // Out-of-range arguments are pulled in rather than refused: start 10 on "hello" becomes 5 and
  // yields an empty string.
  start = std::clamp(start, 0, length);
  count = std::clamp(count, 0, length - start);
  return Store(dst, View(src).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
}

BOOL CNibString::MidFrom(LPWSTR dst, LPCWSTR src, int start) const {
  if (src == nullptr || start < 0 || start > Len(src)) return FALSE;
  // Goes through Mid with the remaining length, so "hello" from 2 gives "llo".
  return Mid(dst, src, start, Len(src) - start);
}

BOOL CNibString::Left(LPWSTR dst, LPCWSTR src, int n) const {
  if (dst == nullptr || src == nullptr || !Fits(src)) return FALSE;
  const int length = Len(src);
  return Store(dst, View(src).substr(0, static_cast<std::size_t>(std::clamp(n, 0, length))));
}

BOOL CNibString::Right(LPWSTR dst, LPCWSTR src, int n) const {
  if (dst == nullptr || src == nullptr || !Fits(src)) return FALSE;
  const int length = Len(src);
  n = std::clamp(n, 0, length);
  // n = 3 on "hello" starts at 5 - 3 = 2, giving "llo"; an n past the length returns the whole
  // string.
  return Store(dst, View(src).substr(static_cast<std::size_t>(length - n)));
}

BOOL CNibString::Delete(int pos, int count, LPWSTR s) const {
  if (s == nullptr || !Fits(s)) return FALSE;
  const int length = Len(s);
  pos = std::max(pos, 0);
  // A position at or past the end, or a count of zero or less, changes nothing and still succeeds;
  // a negative pos counts as 0.
  if (pos >= length || count <= 0) return TRUE;
  count = std::min(count, length - pos);
  std::u16string text(View(s));
  text.erase(static_cast<std::size_t>(pos), static_cast<std::size_t>(count));
  return Store(s, text);
}

BOOL CNibString::Insert(LPWSTR s, LPCWSTR text, int pos) const {
  if (s == nullptr || text == nullptr || !Fits(s) || !Fits(text)) return FALSE;
  std::u16string result(View(s));
  // The position is clamped, but the result must still pass Store: inserting 100 characters into a
  // 200-character string fails and leaves s as it was.
  const int at = std::clamp(pos, 0, Len(s));
  result.insert(static_cast<std::size_t>(at), View(text));
  return Store(s, result);
}

BOOL CNibString::TrimLeft(LPWSTR s) const {
  if (s == nullptr) return FALSE;
  const std::u16string_view view = View(s);
  std::size_t first = 0;
  while (first < view.size() && platform::IsWideSpace(view[first])) ++first;
  // The extra character moves the terminator along with the text.
  std::char_traits<char16_t>::move(s, s + first, view.size() - first + 1);
  return TRUE;
}

BOOL CNibString::TrimRight(LPWSTR s) const {
  if (s == nullptr) return FALSE;
  std::size_t end = platform::WideLength(s);
  while (end > 0 && platform::IsWideSpace(s[end - 1])) --end;
  s[end] = u'\0';
  return TRUE;
}

// Trimming the right first shortens what TrimLeft then has to move.
BOOL CNibString::Trim(LPWSTR s) const { return TrimRight(s) && TrimLeft(s); }

BOOL CNibString::IntToString(LPWSTR dst, int n) const { return Format(dst, u"%i", n); }

BOOL CNibString::NarrowToWide(LPWSTR dst, LPCSTR src) const {
  if (dst == nullptr || src == nullptr) return FALSE;
  const int bytes = static_cast<int>(std::char_traits<char>::length(src));
  // With an explicit source length the conversion writes no terminator, so it is added by hand;
  // dst must hold one character per byte plus one.
  MultiByteToWideChar(CP_ACP, 0, src, bytes, dst, bytes + 1);
  dst[bytes] = u'\0';
  return TRUE;
}

BOOL CNibString::WideToNarrow(LPSTR dst, LPCWSTR src) const {
  if (dst == nullptr || src == nullptr) return FALSE;
  const int chars = Len(src);
  WideCharToMultiByte(CP_ACP, 0, src, chars, dst, chars + 1, nullptr, nullptr);
  // The same rule in the other direction: dst must hold chars + 1 bytes.
  dst[chars] = '\0';
  return TRUE;
}

BOOL CNibString::SetResourceInstance(HINSTANCE module) {
  if (module == nullptr) return FALSE;
  resourceModule_ = module;
  return TRUE;
}

int CNibString::LoadString(LPWSTR buffer, UINT id, int capacity) const {
  // Nothing is loaded until SetResourceInstance has been given a module.
  if (resourceModule_ == nullptr || buffer == nullptr) return 0;
  return ::LoadString(resourceModule_, id, buffer, capacity);
}
