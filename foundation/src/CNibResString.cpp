/*
 * Loads a string resource into a heap copy that the object owns. The length comes from a
 * LoadString call that hands back the resource in place, and a second LoadString call then copies
 * the text with its terminator. Free releases the copy.
 */
#include "foundation/CNibResString.h"

#include <platform/Modules.h>
#include <platform/Resources.h>

#include <new>

#include "foundation/CNibString.h"

HRESULT CNibResString::Load(UINT id) {
  // A second Load keeps the text it already holds and returns S_FALSE.
  if (text != nullptr) return S_FALSE;
  HINSTANCE module = CNibString::Instance()->ResourceInstance();
  if (module == nullptr) module = GetModuleHandle(nullptr);
  // A load without a buffer hands back the resource in place and its length.
  const WCHAR* inPlace = nullptr;
  const int length = LoadString(module, id, reinterpret_cast<LPWSTR>(&inPlace), 0);
  if (length <= 0 || inPlace == nullptr) return E_FAIL;
  WCHAR* copy = new (std::nothrow) WCHAR[static_cast<std::size_t>(length) + 1];
  if (copy == nullptr) return E_OUTOFMEMORY;
  LoadString(module, id, copy, length + 1);
  text = copy;
  return S_OK;
}

void CNibResString::Free() {
  delete[] text;
  text = nullptr;
}
