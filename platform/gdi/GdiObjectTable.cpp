/*
 * Keeps every GDI object in a vector of slots and hands out 32-bit handles that encode a slot
 * number, the slot's generation and the object's kind, so each lookup checks all three against the
 * live slot. Adding takes a freed index from the free list when there is one, otherwise it appends
 * a slot; removing clears the slot, bumps its generation and pushes its index onto the free list.
 * The constructor fills the table with stock brushes, pens and fonts, a 1x1 default bitmap and one
 * brush per system colour, all marked stock so Remove refuses them. One mutex guards the slots:
 * each public call that touches them takes it, and AddLocked and SlotOf expect it already held.
 * Bitmap claims record which DC holds each bitmap.
 */
#include "gdi/GdiObjectTable.h"

#include "gdi/SysColors.h"
#include "platform/WideText.h"

namespace platform {
namespace {

// Bits 0-3 hold the kind, bits 4-23 the slot number and bits 24-31 the generation. Slot 0 with
// generation 0 and kind Brush (3) encodes as 0x10003.
constexpr int kKindBits = 4;
constexpr int kIndexBits = 20;
// Slot numbers start high so that no handle is a small number: the
// handheld lets a system colour index plus one stand for a brush.
constexpr std::uint32_t kFirstIndex = 0x1000;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
// Caps the slot count so that index + kFirstIndex stays within 20 bits.
constexpr std::uint32_t kMaxSlots = kIndexMask - kFirstIndex;

std::uintptr_t Encode(std::uint32_t index, std::uint8_t generation, ObjectKind kind) {
  return (static_cast<std::uintptr_t>(generation) << (kKindBits + kIndexBits)) |
         (static_cast<std::uintptr_t>(index + kFirstIndex) << kKindBits) | static_cast<std::uintptr_t>(kind);
}

LOGFONT StockFont(LONG weight) {
  LOGFONT font{};
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  CopyWide(font.lfFaceName, LF_FACESIZE, u"Tahoma");
  return font;
}

}  // namespace

// The table is allocated on first use and never freed; initialising the local static is
// thread-safe.
GdiObjectTable& GdiObjectTable::Instance() {
  // Never destroyed: DCs and bitmaps may be released by static destructors
  // of the suite's modules after this file's statics are gone.
  static GdiObjectTable* table = new GdiObjectTable();
  return *table;
}

GdiObjectTable::GdiObjectTable() {
  // The lock is taken because AddLocked expects it to be held.
  std::lock_guard guard(lock_);
  // Stock ids index this vector directly. Ids with no object here stay 0, so Stock gives 0 for
  // them.
  stock_.assign(DEFAULT_GUI_FONT + 1, 0);
  const auto brush = [&](int id, bool null, COLORREF color) {
    stock_[id] = AddLocked(std::make_shared<BrushObject>(null, color), true);
  };
  brush(WHITE_BRUSH, false, RGB(255, 255, 255));
  brush(LTGRAY_BRUSH, false, RGB(192, 192, 192));
  brush(GRAY_BRUSH, false, RGB(128, 128, 128));
  brush(DKGRAY_BRUSH, false, RGB(64, 64, 64));
  brush(BLACK_BRUSH, false, RGB(0, 0, 0));
  brush(NULL_BRUSH, true, 0);
  stock_[WHITE_PEN] = AddLocked(std::make_shared<PenObject>(PS_SOLID, 1, RGB(255, 255, 255)), true);
  stock_[BLACK_PEN] = AddLocked(std::make_shared<PenObject>(PS_SOLID, 1, RGB(0, 0, 0)), true);
  stock_[NULL_PEN] = AddLocked(std::make_shared<PenObject>(PS_NULL, 1, RGB(0, 0, 0)), true);
  // The handheld's system font is the bold UI face; the GUI font the
  // regular one. Both follow the screen's dpi.
  stock_[SYSTEM_FONT] = AddLocked(std::make_shared<FontObject>(StockFont(FW_BOLD), true), true);
  stock_[DEFAULT_GUI_FONT] = AddLocked(std::make_shared<FontObject>(StockFont(FW_NORMAL), true), true);
  // If the 1x1 surface cannot be made, DefaultBitmap stays 0.
  if (auto surface = Surface::Create(1, 1, 1)) {
    defaultBitmap_ =
        AddLocked(std::make_shared<BitmapObject>(std::move(surface.value()), BitmapObject::Type::Device), true);
  }
  // Brushes are added in colour-index order, so SystemColorBrush can index systemBrushes_ by
  // colour index. A colour that DefaultSysColor rejects becomes black.
  for (int index = 0; index < kSysColorCount; ++index) {
    COLORREF color = 0;
    DefaultSysColor(index, color);
    systemBrushes_.push_back(AddLocked(std::make_shared<BrushObject>(false, color), true));
  }
}

std::uintptr_t GdiObjectTable::AddLocked(std::shared_ptr<GdiObject> object, bool stock) {
  std::uint32_t index = 0;
  // Freed indices are reused last-freed first. Remove has already bumped the slot's generation, so
  // the new handle differs from the old one.
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    // A full table gives 0, which no valid handle equals because slot numbers start at
    // kFirstIndex.
    if (slots_.size() >= kMaxSlots) return 0;
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  const ObjectKind kind = object->Kind();
  slot.object = std::move(object);
  slot.stock = stock;
  slot.selectedInto = 0;
  return Encode(index, slot.generation, kind);
}

std::uintptr_t GdiObjectTable::Add(std::shared_ptr<GdiObject> object) {
  if (!object) return 0;
  std::lock_guard guard(lock_);
  return AddLocked(std::move(object), false);
}

GdiObjectTable::Slot* GdiObjectTable::SlotOf(std::uintptr_t handle) {
  // Refuses values above 32 bits and slot numbers below kFirstIndex, which include 0 and small
  // system colour values. Also refuses empty slots, older generations and wrong kinds.
  if (handle > 0xFFFFFFFFu) return nullptr;
  const std::uint32_t number = static_cast<std::uint32_t>((handle >> kKindBits) & kIndexMask);
  if (number < kFirstIndex || number - kFirstIndex >= slots_.size()) return nullptr;
  Slot& slot = slots_[number - kFirstIndex];
  if (!slot.object || slot.generation != static_cast<std::uint8_t>(handle >> (kKindBits + kIndexBits)) ||
      static_cast<std::uintptr_t>(slot.object->Kind()) != (handle & ((1u << kKindBits) - 1))) {
    return nullptr;
  }
  return &slot;
}

const GdiObjectTable::Slot* GdiObjectTable::SlotOf(std::uintptr_t handle) const {
  return const_cast<GdiObjectTable*>(this)->SlotOf(handle);
}

std::shared_ptr<GdiObject> GdiObjectTable::Find(std::uintptr_t handle) const {
  std::lock_guard guard(lock_);
  const Slot* slot = SlotOf(handle);
  return slot ? slot->object : nullptr;
}

bool GdiObjectTable::Remove(std::uintptr_t handle) {
  // Declared before the guard so that it is destroyed after the lock is released.
  std::shared_ptr<GdiObject> doomed;  // released after the lock, in case it owns other handles
  std::lock_guard guard(lock_);
  Slot* slot = SlotOf(handle);
  // Stock objects are never freed.
  if (slot == nullptr || slot->stock) return false;
  doomed = std::move(slot->object);
  slot->object.reset();
  slot->selectedInto = 0;
  ++slot->generation;
  free_.push_back(static_cast<std::uint32_t>(slot - slots_.data()));
  return true;
}

std::uintptr_t GdiObjectTable::Stock(int id) const {
  if (id < 0 || id >= static_cast<int>(stock_.size())) return 0;
  return stock_[id];
}

std::uintptr_t GdiObjectTable::SystemColorBrush(int index) const {
  // Accepts the index with or without SYS_COLOR_INDEX_FLAG.
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index >= static_cast<int>(systemBrushes_.size())) return 0;
  return systemBrushes_[index];
}

bool GdiObjectTable::IsStock(std::uintptr_t handle) const {
  std::lock_guard guard(lock_);
  const Slot* slot = SlotOf(handle);
  return slot != nullptr && slot->stock;
}

bool GdiObjectTable::ClaimBitmap(std::uintptr_t bitmap, std::uintptr_t dc) {
  std::lock_guard guard(lock_);
  Slot* slot = SlotOf(bitmap);
  if (slot == nullptr) return false;
  // Stock bitmaps, such as the default 1x1 bitmap, may be in any number of DCs at once.
  if (slot->stock) return true;
  // A repeat claim from the holding DC succeeds; a claim from a second DC is refused.
  if (slot->selectedInto != 0 && slot->selectedInto != dc) return false;
  slot->selectedInto = dc;
  return true;
}

void GdiObjectTable::ReleaseBitmap(std::uintptr_t bitmap, std::uintptr_t dc) {
  std::lock_guard guard(lock_);
  Slot* slot = SlotOf(bitmap);
  // Only the DC that holds the bitmap can release it; calls from any other DC do nothing.
  if (slot != nullptr && slot->selectedInto == dc) slot->selectedInto = 0;
}

}  // namespace platform
