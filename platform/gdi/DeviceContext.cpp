/*
 * Builds memory and display device contexts and keeps each one's drawing state: the origin, the
 * selected pen, brush, font and bitmap, and three clip lists. visible_ is what the window manager
 * or the selected bitmap allows, clip_ is the program's optional clip, and effective_ is derived
 * from both and the surface bounds by Recompute after every change. Stock objects and the default
 * bitmap come from GdiObjectTable, and bitmap selection claims the new bitmap there and releases
 * the old one.
 */
#include "gdi/DeviceContext.h"

#include "gdi/GdiObjectTable.h"

namespace platform {

// SelectDefaults runs first so pen, brush and font are set; selecting the default bitmap then
// gives the DC its surface and makes visible_ that bitmap's bounds.
std::shared_ptr<DeviceContext> DeviceContext::CreateMemory() {
  std::shared_ptr<DeviceContext> dc(new DeviceContext(Type::Memory));
  dc->SelectDefaults();
  GdiObjectTable& table = GdiObjectTable::Instance();
  const std::uintptr_t handle = table.DefaultBitmap();
  dc->SelectBitmap(handle, table.Find<BitmapObject>(handle, ObjectKind::Bitmap));
  return dc;
}

// The surface is stored before SetGeometry because Recompute empties the effective clip when there
// is no surface.
std::shared_ptr<DeviceContext> DeviceContext::CreateDisplay(std::shared_ptr<Surface> frame, POINT origin,
                                                            ClipList visible) {
  std::shared_ptr<DeviceContext> dc(new DeviceContext(Type::Display));
  dc->SelectDefaults();
  dc->surface_ = std::move(frame);
  dc->SetGeometry(origin, std::move(visible));
  return dc;
}

void DeviceContext::SelectDefaults() {
  GdiObjectTable& table = GdiObjectTable::Instance();
  penHandle_ = table.Stock(BLACK_PEN);
  pen_ = table.Find<PenObject>(penHandle_, ObjectKind::Pen);
  brushHandle_ = table.Stock(WHITE_BRUSH);
  brush_ = table.Find<BrushObject>(brushHandle_, ObjectKind::Brush);
  fontHandle_ = table.Stock(SYSTEM_FONT);
  font_ = table.Find<FontObject>(fontHandle_, ObjectKind::Font);
}

void DeviceContext::SetGeometry(POINT origin, ClipList visible) {
  origin_ = origin;
  visible_ = std::move(visible);
  Recompute();
}

// The effective clip is visible_ cut to the surface bounds, then cut to the program's clip when
// one is set; with no surface nothing may be drawn.
void DeviceContext::Recompute() {
  if (!surface_) {
    effective_.clear();
    return;
  }
  effective_ = platform::IntersectClip(visible_, surface_->Bounds());
  if (clip_) effective_ = platform::IntersectClip(effective_, *clip_);
}

int DeviceContext::ClipType() const {
  if (effective_.empty()) return NULLREGION;
  return effective_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// With no program clip yet this starts from visible_, so the program's clip never reaches beyond
// the visible area; later calls narrow the existing clip.
int DeviceContext::IntersectClip(const IntRect& rect) {
  ClipList base = clip_ ? *clip_ : visible_;
  clip_ = platform::IntersectClip(base, rect);
  Recompute();
  return ClipType();
}

// Subtracting can leave several rectangles, which ClipType then reports as COMPLEXREGION.
int DeviceContext::ExcludeClip(const IntRect& rect) {
  ClipList base = clip_ ? *clip_ : visible_;
  clip_ = SubtractClip(base, rect);
  Recompute();
  return ClipType();
}

// A null list drops the program's clip entirely; otherwise the list is copied as given, and
// Recompute still limits it to visible_ and the surface.
int DeviceContext::SelectClip(const ClipList* rects) {
  if (rects == nullptr) {
    clip_.reset();
  } else {
    clip_ = *rects;
  }
  Recompute();
  return ClipType();
}

// A null object refuses the selection and changes nothing; otherwise the old handle is handed back
// so the caller can reselect it. SelectBrush and SelectFont follow the same pattern.
std::uintptr_t DeviceContext::SelectPen(std::uintptr_t handle, std::shared_ptr<PenObject> pen) {
  if (!pen) return 0;
  pen_ = std::move(pen);
  return std::exchange(penHandle_, handle);
}

std::uintptr_t DeviceContext::SelectBrush(std::uintptr_t handle, std::shared_ptr<BrushObject> brush) {
  if (!brush) return 0;
  brush_ = std::move(brush);
  return std::exchange(brushHandle_, handle);
}

std::uintptr_t DeviceContext::SelectFont(std::uintptr_t handle, std::shared_ptr<FontObject> font) {
  if (!font) return 0;
  font_ = std::move(font);
  return std::exchange(fontHandle_, handle);
}

// Only memory DCs take bitmaps. A different handle must be claimed for this DC first, and if the
// claim fails nothing changes; reselecting the same handle skips both claim and release.
// Afterwards the whole bitmap becomes the visible area.
std::uintptr_t DeviceContext::SelectBitmap(std::uintptr_t handle, std::shared_ptr<BitmapObject> bitmap) {
  if (!bitmap || type_ != Type::Memory) return 0;
  GdiObjectTable& table = GdiObjectTable::Instance();
  if (handle != bitmapHandle_ && !table.ClaimBitmap(handle, selfHandle)) return 0;
  const std::uintptr_t previous = bitmapHandle_;
  if (previous != handle) table.ReleaseBitmap(previous, selfHandle);
  bitmap_ = std::move(bitmap);
  bitmapHandle_ = handle;
  surface_ = bitmap_->surface;
  visible_ = {surface_->Bounds()};
  Recompute();
  return previous;
}

// Only gives up the table's ownership record; bitmap_ and bitmapHandle_ stay set.
void DeviceContext::ReleaseSelection() {
  if (bitmapHandle_ != 0) GdiObjectTable::Instance().ReleaseBitmap(bitmapHandle_, selfHandle);
}

// Only the brush's colour is used, as a solid pattern.
std::optional<Pixel> DeviceContext::Pattern(const BrushObject& brush) const {
  if (brush.null) return std::nullopt;
  return ToPixel(brush.color);
}

// Text and background colours come from this target DC, and the third colour is the source DC's
// background.
BlitColors DeviceContext::ColorsFor(const DeviceContext& source) const {
  return BlitColors{ToPixel(textColor), ToPixel(bkColor), ToPixel(source.bkColor)};
}

// Every mode not listed, R2_COPYPEN and out-of-range values included, draws as a plain copy.
Mix DeviceContext::PenMix() const {
  switch (rop2) {
    case R2_BLACK:
      return Mix::Black;
    case R2_NOT:
      return Mix::Invert;
    case R2_XORPEN:
      return Mix::Xor;
    case R2_NOP:
      return Mix::Nop;
    case R2_WHITE:
      return Mix::White;
    default:
      return Mix::Copy;
  }
}

}  // namespace platform
