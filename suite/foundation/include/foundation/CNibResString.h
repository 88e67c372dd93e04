#pragma once
// An owned copy of one string resource of the file that uses it: the module
// this file's CNibString reads resources from when one was set, else the
// module (DLL or program) whose code calls it, never another file's. The
// ID is used as given; callers apply LocalizedId themselves.

#include <platform/Types.h>

class CNibResString {
 public:
  CNibResString() = default;
  explicit CNibResString(UINT id) { Load(id); }
  virtual ~CNibResString() { Free(); }
  CNibResString(const CNibResString&) = delete;
  CNibResString& operator=(const CNibResString&) = delete;

  // S_FALSE when a text is already held (nothing changes), S_OK after a
  // load, E_FAIL when the string does not exist, E_OUTOFMEMORY.
  HRESULT Load(UINT id);
  void Free();

  WCHAR* text = nullptr;
};
