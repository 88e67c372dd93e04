#pragma once
// The objects behind GDI handles. Pens, brushes and fonts never change once
// made; a region changes only through its handle's owner (CombineRgn); a
// bitmap's pixels change as DCs draw into it.

#include <memory>
#include <vector>

#include "gdi/Geometry.h"
#include "gdi/Surface.h"
#include "platform/GdiTypes.h"

namespace platform {

class FontInstance;

enum class ObjectKind : std::uint8_t { Dc = 1, Pen, Brush, Font, Bitmap, Region, Icon };

class GdiObject {
 public:
  explicit GdiObject(ObjectKind kind) : kind_(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ObjectKind Kind() const { return kind_; }

 private:
  ObjectKind kind_;
};

class PenObject : public GdiObject {
 public:
  PenObject(int style, int width, COLORREF color)
      : GdiObject(ObjectKind::Pen), style(style), width(width < 1 ? 1 : width), color(color) {}
  bool Null() const { return style == PS_NULL; }
  const int style;
  const int width;
  const COLORREF color;
};

class BrushObject : public GdiObject {
 public:
  BrushObject(bool null, COLORREF color) : GdiObject(ObjectKind::Brush), null(null), color(color) {}
  const bool null;
  const COLORREF color;
};

class BitmapObject : public GdiObject {
 public:
  enum class Type { Device, DibSection };
  BitmapObject(std::shared_ptr<Surface> surface, Type type)
      : GdiObject(ObjectKind::Bitmap), surface(std::move(surface)), type(type) {}
  const std::shared_ptr<Surface> surface;
  const Type type;
};

class RegionObject : public GdiObject {
 public:
  explicit RegionObject(ClipList rects) : GdiObject(ObjectKind::Region), rects(std::move(rects)) {}
  ClipList rects;
};

class FontObject : public GdiObject {
 public:
  // A stock font follows the screen's dpi, so its size is worked out when
  // it is used rather than when it is made.
  FontObject(const LOGFONT& logFont, bool followsScreen)
      : GdiObject(ObjectKind::Font), logFont(logFont), followsScreen(followsScreen) {}
  // The LOGFONT this font is drawn with now.
  LOGFONT Effective() const;
  std::shared_ptr<const FontInstance> Instance() const;
  const LOGFONT logFont;
  const bool followsScreen;
};

class IconObject : public GdiObject {
 public:
  IconObject(std::shared_ptr<Surface> color, std::shared_ptr<Surface> mask, const ICONINFO& info)
      : GdiObject(ObjectKind::Icon),
        color(std::move(color)),
        mask(std::move(mask)),
        isIcon(info.fIcon != FALSE),
        hotspotX(info.xHotspot),
        hotspotY(info.yHotspot) {}
  const std::shared_ptr<Surface> color;  // may be null: a monochrome icon
  const std::shared_ptr<Surface> mask;
  const bool isIcon;
  const DWORD hotspotX;
  const DWORD hotspotY;
};

}  // namespace platform
