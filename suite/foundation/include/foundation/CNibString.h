#pragma once
// The suite's process-wide string helper: wide-string copy, compare, find,
// slice, trim and format with null checks, narrow<->wide conversion, and
// the module whose string resources the suite loads.
//
// Destinations are sized by the caller; the class does not know buffer
// sizes. The slicing operations work through a 256-character working copy
// and refuse any input (or result) that would not fit in it.

#include <platform/Types.h>
#include <platform/WideFormat.h>

class CNibString {
 public:
  // The process's instance (one per program file), created on first use.
  static CNibString* Instance();
  static void DeleteInstance();

  virtual ~CNibString() = default;

  BOOL Copy(LPWSTR dst, LPCWSTR src) const;
  BOOL Append(LPWSTR dst, LPCWSTR src) const;
  BOOL Empty(LPWSTR s) const;
  BOOL IsEmpty(LPCWSTR s) const;
  int Len(LPCWSTR s) const;
  // 0 when equal; -1 when either side is null.
  int Compare(LPCWSTR a, LPCWSTR b) const;
  int CompareNoCase(LPCWSTR a, LPCWSTR b) const;
  // Index of the first occurrence of sub at or after start; -1 when there is
  // none, when start is past the end, or on null.
  int Find(LPCWSTR s, LPCWSTR sub, int start = 0) const;
  WCHAR FirstChar(LPCWSTR s) const;
  WCHAR LastChar(LPCWSTR s) const;

  BOOL Mid(LPWSTR dst, LPCWSTR src, int start, int count) const;
  BOOL MidClamped(LPWSTR dst, LPCWSTR src, int start, int count) const;
  BOOL MidFrom(LPWSTR dst, LPCWSTR src, int start) const;
  BOOL Left(LPWSTR dst, LPCWSTR src, int n) const;
  BOOL Right(LPWSTR dst, LPCWSTR src, int n) const;
  BOOL Delete(int pos, int count, LPWSTR s) const;
  BOOL Insert(LPWSTR s, LPCWSTR text, int pos) const;
  BOOL TrimLeft(LPWSTR s) const;
  BOOL TrimRight(LPWSTR s) const;
  BOOL Trim(LPWSTR s) const;

  // Formatted print into dst with the platform's conventions (at most 1024
  // characters with the terminator). FALSE on a null argument.
  template <class... Args>
  BOOL Format(LPWSTR dst, LPCWSTR format, const Args&... args) const {
    if (dst == nullptr || format == nullptr) return FALSE;
    wsprintf(dst, format, args...);
    return TRUE;
  }
  BOOL IntToString(LPWSTR dst, int n) const;

  // Converts through the handheld's single-byte code page: exactly one
  // character per byte of src, then the terminator.
  BOOL NarrowToWide(LPWSTR dst, LPCSTR src) const;
  BOOL WideToNarrow(LPSTR dst, LPCWSTR src) const;

  // The module whose string resources LoadString reads; null is refused and
  // the previous module stays.
  BOOL SetResourceInstance(HINSTANCE module);
  HINSTANCE ResourceInstance() const { return resourceModule_; }
  // Loads string id of the remembered module into buffer (capacity in
  // characters); the number of characters loaded, 0 without a module or buffer.
  int LoadString(LPWSTR buffer, UINT id, int capacity) const;

  // The size of the working copy the slicing operations use.
  static constexpr int kWorkLength = 256;

 private:
  CNibString() = default;
  HINSTANCE resourceModule_ = nullptr;
};
