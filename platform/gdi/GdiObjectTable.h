#pragma once
// The process's table of GDI handles. A handle is a 32-bit number naming a
// slot, the slot's reuse count and the object's kind, so a stale handle or
// one of the wrong kind is refused instead of reaching another object.
// Thread-safe; objects are shared, so one found here stays alive for its
// user even if its handle is deleted meanwhile.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "gdi/GdiObject.h"

namespace platform {

class GdiObjectTable {
 public:
  static GdiObjectTable& Instance();

  // The handle of a new object; 0 when the table is full.
  std::uintptr_t Add(std::shared_ptr<GdiObject> object);
  // The object a handle names, if it is alive and of that kind.
  std::shared_ptr<GdiObject> Find(std::uintptr_t handle) const;
  template <class T>
  std::shared_ptr<T> Find(std::uintptr_t handle, ObjectKind kind) const {
    auto object = Find(handle);
    if (!object || object->Kind() != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
  }
  // Forgets a handle; false for an unknown or stock handle.
  bool Remove(std::uintptr_t handle);
  // The handle of stock object id (GetStockObject's numbering), or 0.
  std::uintptr_t Stock(int id) const;
  // The brush of a system colour (an index without its flag), or 0.
  std::uintptr_t SystemColorBrush(int index) const;
  // The 1x1 monochrome bitmap every new memory DC starts with.
  std::uintptr_t DefaultBitmap() const { return defaultBitmap_; }
  // Stock objects are never deleted.
  bool IsStock(std::uintptr_t handle) const;

  // Which memory DC holds each bitmap; a bitmap is selected into one DC at
  // a time. Both take handle values.
  bool ClaimBitmap(std::uintptr_t bitmap, std::uintptr_t dc);
  void ReleaseBitmap(std::uintptr_t bitmap, std::uintptr_t dc);

 private:
  GdiObjectTable();
  struct Slot {
    std::shared_ptr<GdiObject> object;
    std::uint8_t generation = 0;
    bool stock = false;
    std::uintptr_t selectedInto = 0;
  };
  std::uintptr_t AddLocked(std::shared_ptr<GdiObject> object, bool stock);
  Slot* SlotOf(std::uintptr_t handle);
  const Slot* SlotOf(std::uintptr_t handle) const;

  mutable std::mutex lock_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uintptr_t> stock_;
  std::vector<std::uintptr_t> systemBrushes_;
  std::uintptr_t defaultBitmap_ = 0;
};

template <class H>
std::uintptr_t HandleValue(H handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}
template <class H>
H MakeHandle(std::uintptr_t value) {
  return reinterpret_cast<H>(value);
}

}  // namespace platform
