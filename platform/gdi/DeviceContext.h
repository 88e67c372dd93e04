#pragma once
// A device context: a surface to draw on, where logical (0, 0) lies on it
// (the origin), which parts of it may be drawn (the visible rectangles and
// the program's own clip), and the selected pen, brush, font and colours.
// Memory DCs draw into their selected bitmap; display DCs draw into a frame
// buffer (the screen, or a window's part of it, set by the window manager).
// A DC is used by one thread at a time.

#include <memory>
#include <optional>

#include "gdi/Blit.h"
#include "gdi/GdiObject.h"
#include "gdi/Rasterizer.h"

namespace platform {

class DeviceContext : public GdiObject {
 public:
  enum class Type { Memory, Display };

  // A memory DC with the default 1x1 monochrome bitmap selected.
  static std::shared_ptr<DeviceContext> CreateMemory();
  // A DC onto frame with logical (0, 0) at origin, drawing only inside
  // visible (frame coordinates).
  static std::shared_ptr<DeviceContext> CreateDisplay(std::shared_ptr<Surface> frame, POINT origin, ClipList visible);

  Type DcType() const { return type_; }
  Surface& Target() const { return *surface_; }
  const std::shared_ptr<Surface>& TargetPointer() const { return surface_; }
  // The surface and the clip every drawing call goes through.
  Canvas GetCanvas() const { return Canvas{*surface_, effective_}; }
  POINT Origin() const { return origin_; }

  // Logical to device coordinates, widened so nothing overflows.
  DevicePoint ToDevice(std::int64_t x, std::int64_t y) const { return {x + origin_.x, y + origin_.y}; }
  IntRect ToDevice(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const {
    return OffsetRect64(left, top, right, bottom, origin_);
  }

  // Changes where a display DC draws (the window moved or was uncovered).
  void SetGeometry(POINT origin, ClipList visible);

  // The program's clip, in device coordinates; each returns the region type
  // of the clip in force afterwards.
  int IntersectClip(const IntRect& rect);
  int ExcludeClip(const IntRect& rect);
  int SelectClip(const ClipList* rects);
  const ClipList& EffectiveClip() const { return effective_; }
  int ClipType() const;

  // Selection. Each returns the handle it replaced, or 0 when refused.
  std::uintptr_t SelectPen(std::uintptr_t handle, std::shared_ptr<PenObject> pen);
  std::uintptr_t SelectBrush(std::uintptr_t handle, std::shared_ptr<BrushObject> brush);
  std::uintptr_t SelectFont(std::uintptr_t handle, std::shared_ptr<FontObject> font);
  std::uintptr_t SelectBitmap(std::uintptr_t handle, std::shared_ptr<BitmapObject> bitmap);
  // Lets go of the selected bitmap when the DC is deleted.
  void ReleaseSelection();

  const PenObject& Pen() const { return *pen_; }
  const BrushObject& Brush() const { return *brush_; }
  const FontObject& Font() const { return *font_; }
  std::uintptr_t PenHandle() const { return penHandle_; }
  std::uintptr_t BrushHandle() const { return brushHandle_; }
  std::uintptr_t FontHandle() const { return fontHandle_; }
  std::uintptr_t BitmapHandle() const { return bitmapHandle_; }
  const BitmapObject* Bitmap() const { return bitmap_.get(); }

  // The pattern a brush gives blits; absent for a null brush.
  std::optional<Pixel> Pattern(const BrushObject& brush) const;
  // The colours a blit from this DC (as source) into target needs.
  BlitColors ColorsFor(const DeviceContext& source) const;
  Mix PenMix() const;

  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = 2;  // OPAQUE
  int rop2 = 13;   // R2_COPYPEN
  UINT textAlign = 0;
  POINT position{0, 0};

 private:
  explicit DeviceContext(Type type) : GdiObject(ObjectKind::Dc), type_(type) {}
  void SelectDefaults();
  void Recompute();

  Type type_;
  std::shared_ptr<Surface> surface_;
  POINT origin_{0, 0};
  ClipList visible_;
  std::optional<ClipList> clip_;
  ClipList effective_;

  std::shared_ptr<PenObject> pen_;
  std::shared_ptr<BrushObject> brush_;
  std::shared_ptr<FontObject> font_;
  std::shared_ptr<BitmapObject> bitmap_;
  std::uintptr_t penHandle_ = 0;
  std::uintptr_t brushHandle_ = 0;
  std::uintptr_t fontHandle_ = 0;
  std::uintptr_t bitmapHandle_ = 0;

 public:
  // The handle this DC is known by, for bitmap ownership.
  std::uintptr_t selfHandle = 0;
};

}  // namespace platform
