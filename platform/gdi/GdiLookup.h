#pragma once
// Handle lookups shared by the GDI's Win32-shaped calls.

#include "gdi/DeviceContext.h"
#include "gdi/GdiObjectTable.h"

namespace platform {

inline std::shared_ptr<DeviceContext> LookupDc(HDC dc) {
  return GdiObjectTable::Instance().Find<DeviceContext>(HandleValue(dc), ObjectKind::Dc);
}

template <class T, class H>
std::shared_ptr<T> Lookup(H handle, ObjectKind kind) {
  return GdiObjectTable::Instance().Find<T>(HandleValue(handle), kind);
}

// Adds an object and returns its handle as type H (NULL when the table is
// full).
template <class H>
H AddObject(std::shared_ptr<GdiObject> object) {
  const std::uintptr_t value = GdiObjectTable::Instance().Add(std::move(object));
  if (value == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return MakeHandle<H>(value);
}

}  // namespace platform
