#pragma once
// Settings under HKEY_CURRENT_USER. Every call opens (or creates) its key,
// does its work and closes the key again, so no handle is kept between
// calls and another process's changes are always seen.

#include <platform/Types.h>

class CNibString;

class CNibRegistry {
 public:
  CNibRegistry();
  virtual ~CNibRegistry() = default;

  // Copies the value's raw bytes (any type) into buffer; capacity in bytes.
  BOOL ReadBinary(LPCWSTR subkey, LPCWSTR name, BYTE* buffer, DWORD capacity) const;
  // Reads a string value into buffer; capacity in characters. A value that
  // is not a string, or does not fit with its terminator, is refused.
  BOOL ReadString(LPCWSTR subkey, LPCWSTR name, LPWSTR buffer, DWORD capacity) const;
  // Reads a value of exactly four bytes; anything else leaves *value alone.
  BOOL ReadDword(LPCWSTR subkey, LPCWSTR name, DWORD* value) const;
  // Writes text (length characters, without the terminator) as a string
  // value; texts of kMaxString characters or more are refused.
  BOOL WriteString(LPCWSTR subkey, LPCWSTR name, LPCWSTR text, int length) const;
  BOOL WriteDword(LPCWSTR subkey, LPCWSTR name, DWORD value) const;

  static constexpr int kMaxString = 256;

 private:
  CNibString* strings;
};
