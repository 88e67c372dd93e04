#include "foundation/CNibResString.h"

#include <platform/Modules.h>
#include <platform/Resources.h>

#include <new>

#include "foundation/CNibString.h"

namespace {

// An object of this file's own copy of the library: the foundation is
// compiled into every program and module with hidden symbols, so its
// address lies in the module that uses CNibResString, never in another.
constexpr char kInThisModule = 0;

// The module (or program) whose code this is.
HINSTANCE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                    reinterpret_cast<LPCWSTR>(&kInThisModule), &module);
  return module;
}

}  // namespace

HRESULT CNibResString::Load(UINT id) {
  if (text != nullptr) return S_FALSE;
  HINSTANCE module = CNibString::Instance()->ResourceInstance();
  if (module == nullptr) module = OwnModule();
  if (module == nullptr) return E_FAIL;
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
