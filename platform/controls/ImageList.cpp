// Image lists. Each image is kept as its colours and a transparency mask;
// drawing goes through a GDI icon made for the image on first use (and one
// per blend with the highlight), so a list view paints its rows with
// DrawIconEx instead of reading and writing pixels.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CommonControls.h"
#include "platform/Errors.h"

namespace platform {
namespace {

// Upper bound on each side of an image, checked by ImageList_Create; sides from 1 up to it are
// accepted.
constexpr int kMaxImageSide = 1024;

// A blend of the image with the highlight colour: none, a quarter, a half.
enum class Blend { None = 0, Quarter = 1, Half = 2 };

// One image of a list: width times height colours and the same count of transparency flags, both
// indexed y * width + x, plus up to three cached icons.
struct Image {
  std::vector<COLORREF> colors;  // row by row
  std::vector<bool> transparent;
  std::array<HICON, 3> icons{};  // by Blend, made on first draw

  // Destroys the cached icons and clears their slots, so an image that is replaced or removed
  // never leaves an icon showing old pixels; IconFor makes them again on demand.
  void DropIcons() {
    for (HICON& icon : icons) {
      if (icon != nullptr) DestroyIcon(icon);
      icon = nullptr;
    }
  }
};

// The images of one handle, all of the same width and height. Every accessor that reads or writes
// background_ or images_ takes lock_, because the table hands the same list to any caller holding
// its handle.
class ImageList {
 public:
  // masked decides whether CutStrip may mark pixels transparent; a list made without it keeps
  // every pixel of an added strip opaque.
  ImageList(int width, int height, bool masked) : width_(width), height_(height), masked_(masked) {}
  // The cached icons are GDI objects owned by the list, so they are destroyed along with it.
  ~ImageList() {
    for (Image& image : images_) image.DropIcons();
  }
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Masked() const { return masked_; }
  int Count() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(images_.size());
  }
  COLORREF Background() const {
    std::lock_guard guard(lock_);
    return background_;
  }
  void SetBackground(COLORREF color) {
    std::lock_guard guard(lock_);
    background_ = color;
  }

  // An index outside 0..count-1, -1 included, appends and returns the new last index. An index in
  // range replaces that image, destroying its old icons first, and returns the same index. With 3
  // images, Insert(7, …) returns 3 and Insert(1, …) returns 1.
  int Insert(int index, Image image) {
    std::lock_guard guard(lock_);
    const int count = static_cast<int>(images_.size());
    if (index < 0 || index >= count) {
      images_.push_back(std::move(image));
      return count;
    }
    images_[static_cast<std::size_t>(index)].DropIcons();
    images_[static_cast<std::size_t>(index)] = std::move(image);
    return index;
  }
  // -1 empties the whole list. Any other index outside the range returns false and changes
  // nothing. Later images move down one, taking their icons with them.
  bool Remove(int index) {
    std::lock_guard guard(lock_);
    if (index == -1) {
      for (Image& image : images_) image.DropIcons();
      images_.clear();
      return true;
    }
    if (index < 0 || index >= static_cast<int>(images_.size())) return false;
    images_[static_cast<std::size_t>(index)].DropIcons();
    images_.erase(images_.begin() + index);
    return true;
  }
  // The image's icon for a blend, made on first use; null for an index out
  // of range. The list keeps the icon.
  HICON IconFor(int index, Blend blend);

 private:
  // mutable so that the const Count and Background can lock it.
  mutable std::mutex lock_;
  int width_;
  int height_;
  bool masked_;
  // CLR_NONE means no background: ImageList_Draw then fills nothing behind the image.
  COLORREF background_ = CLR_NONE;
  std::vector<Image> images_;
};

// Blends each of the three colour channels linearly, giving weightOfWithPercent percent of with.
// Red 200 with a highlight red of 100 at 25 gives (200*75 + 100*25)/100 = 175. The top byte of the
// COLORREF is dropped.
COLORREF Mix(COLORREF color, COLORREF with, int weightOfWithPercent) {
  const auto channel = [&](int shift) {
    const int a = static_cast<int>((color >> shift) & 0xFF);
    const int b = static_cast<int>((with >> shift) & 0xFF);
    return static_cast<COLORREF>((a * (100 - weightOfWithPercent) + b * weightOfWithPercent) / 100) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

// The lock is held for the whole build, so two threads cannot make the same slot twice.
HICON ImageList::IconFor(int index, Blend blend) {
  std::lock_guard guard(lock_);
  if (index < 0 || index >= static_cast<int>(images_.size())) return nullptr;
  Image& image = images_[static_cast<std::size_t>(index)];
  HICON& icon = image.icons[static_cast<std::size_t>(blend)];
  if (icon != nullptr) return icon;
  // The highlight is read when the icon is first made; an icon cached earlier keeps the colour of
  // that moment.
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const int weight = blend == Blend::Half ? 50 : blend == Blend::Quarter ? 25 : 0;
  // A 32-bit pixel takes four bytes, so a colour row is width*4 bytes; monochrome rows are padded
  // to a multiple of 16 bits. Width 20 gives 80 colour bytes and (20+15)/16*2 = 4 mask bytes per
  // row.
  const std::size_t colorRow = static_cast<std::size_t>(width_) * 4;
  const std::size_t maskRow = (static_cast<std::size_t>(width_) + 15) / 16 * 2;
  // Both buffers start at zero, which means opaque mask bits and black colour; black is what
  // transparent pixels need in the colour image.
  std::vector<std::uint8_t> colorBits(colorRow * static_cast<std::size_t>(height_), 0);
  std::vector<std::uint8_t> maskBits(maskRow * static_cast<std::size_t>(height_), 0);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::size_t at =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
      // Pixel x sits in byte x/8 of its mask row, at bit 0x80 >> x%8, so the leftmost pixel is the
      // high bit; x = 10 sets 0x20 in byte 1.
      if (image.transparent[at]) {
        // The mask keeps the screen there and the black image leaves it as it is.
        maskBits[maskRow * static_cast<std::size_t>(y) + static_cast<std::size_t>(x / 8)] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
        continue;
      }
      // Bytes are stored blue, green, red; the fourth byte stays zero.
      const COLORREF color = weight == 0 ? image.colors[at] : Mix(image.colors[at], highlight, weight);
      std::uint8_t* p = &colorBits[colorRow * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * 4];
      p[0] = GetBValue(color);
      p[1] = GetGValue(color);
      p[2] = GetRValue(color);
    }
  }
  // CreateIconIndirect copies the bitmaps, so they are deleted whether or not the icon was made. A
  // failure leaves the slot null, and a later draw tries again.
  HBITMAP colorBitmap = CreateBitmap(width_, height_, 1, 32, colorBits.data());
  HBITMAP maskBitmap = CreateBitmap(width_, height_, 1, 1, maskBits.data());
  if (colorBitmap != nullptr && maskBitmap != nullptr) {
    // TRUE makes an icon rather than a cursor; the hotspot stays zero.
    ICONINFO info{TRUE, 0, 0, maskBitmap, colorBitmap};
    icon = CreateIconIndirect(&info);
  }
  if (colorBitmap != nullptr) DeleteObject(colorBitmap);
  if (maskBitmap != nullptr) DeleteObject(maskBitmap);
  return icon;
}

// Reads a bitmap's pixels through a memory DC; empty when it cannot be
// selected (not a bitmap, or selected elsewhere).
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> colors;
};

// Reads one pixel at a time with GetPixel, so the cost grows with the area. A bitmap that
// GetObject rejects, or that cannot be selected, gives empty Pixels, and CutStrip turns those into
// no images.
Pixels ReadBitmap(HBITMAP bitmap) {
  Pixels pixels;
  BITMAP info{};
  if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) == 0) return pixels;
  HDC dc = CreateCompatibleDC(nullptr);
  // The old object is kept so the bitmap can be deselected before the DC is deleted, which leaves
  // it free to be selected elsewhere.
  HGDIOBJ old = SelectObject(dc, bitmap);
  if (old == nullptr) {
    DeleteDC(dc);
    return pixels;
  }
  pixels.width = static_cast<int>(info.bmWidth);
  pixels.height = static_cast<int>(info.bmHeight);
  pixels.colors.resize(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      // Only the low three bytes hold the colour; the mask also turns a failed read's all-ones
      // value into white.
      pixels
          .colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x)] =
          GetPixel(dc, x, y) & 0xFFFFFF;
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return pixels;
}

// Cuts a strip of images out of colours and an optional mask (white is
// transparent), each the list's size; images that do not fit whole are
// left out.
std::vector<Image> CutStrip(const ImageList& list, const Pixels& colors, const Pixels* mask, COLORREF key,
                            bool useKey) {
  std::vector<Image> images;
  // An image needs the full list height and a full list width of columns. A strip 50 wide for a
  // 16-wide list yields 3 images and drops the last 2 columns; a strip shorter than the list
  // yields none.
  const int count = colors.height >= list.Height() ? colors.width / list.Width() : 0;
  for (int n = 0; n < count; ++n) {
    Image image;
    image.colors.resize(static_cast<std::size_t>(list.Width()) * static_cast<std::size_t>(list.Height()));
    image.transparent.resize(image.colors.size(), false);
    for (int y = 0; y < list.Height(); ++y) {
      for (int x = 0; x < list.Width(); ++x) {
        // Image n takes columns n*width through n*width+width-1 of the strip, and rows 0 through
        // height-1.
        const int sourceX = n * list.Width() + x;
        const std::size_t from =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(colors.width) + static_cast<std::size_t>(sourceX);
        const std::size_t to =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(list.Width()) + static_cast<std::size_t>(x);
        const COLORREF color = colors.colors[from];
        bool transparent = false;
        // Transparency needs a masked list. With a key, only pixels of exactly the key colour are
        // transparent. Without one, any mask pixel that is not black is transparent, and pixels
        // beyond the mask's edges stay opaque.
        if (list.Masked()) {
          if (useKey) {
            transparent = color == key;
          } else if (mask != nullptr && sourceX < mask->width && y < mask->height) {
            transparent = mask->colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask->width) +
                                       static_cast<std::size_t>(sourceX)] != 0;
          }
        }
        image.colors[to] = color;
        image.transparent[to] = transparent;
      }
    }
    images.push_back(std::move(image));
  }
  return images;
}

// The process's image lists by handle; a handle is a number that is never
// reused, so a destroyed list's handle is refused.
class ImageListTable {
 public:
  // Allocated once and never deleted, so the table stays usable for the rest of the process,
  // during static destruction as well.
  static ImageListTable& Instance() {
    static ImageListTable* table = new ImageListTable();
    return *table;
  }
  // Each handle is the previous one plus four. The counter only rises, so a destroyed list's value
  // is never handed out again.
  HIMAGELIST Add(std::shared_ptr<ImageList> list) {
    std::lock_guard guard(lock_);
    next_ += 4;
    lists_[next_] = std::move(list);
    return reinterpret_cast<HIMAGELIST>(next_);
  }
  std::shared_ptr<ImageList> Find(HIMAGELIST handle) {
    std::lock_guard guard(lock_);
    // A handle is only a key here; any value not in the map, null included, finds nothing.
    const auto it = lists_.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == lists_.end() ? nullptr : it->second;
  }
  bool Remove(HIMAGELIST handle) {
    // dropped is declared before the guard, so it is destroyed after the guard unlocks and the
    // list and its icons are freed outside the table lock. Any other holder of the shared_ptr
    // keeps the list alive until it lets go.
    std::shared_ptr<ImageList> dropped;
    std::lock_guard guard(lock_);
    const auto it = lists_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == lists_.end()) return false;
    dropped = std::move(it->second);
    lists_.erase(it);
    return true;
  }

 private:
  std::mutex lock_;
  std::uintptr_t next_ = 0x20000;
  std::map<std::uintptr_t, std::shared_ptr<ImageList>> lists_;
};

// Every public entry point starts here. An unknown handle sets ERROR_INVALID_HANDLE, and the
// caller then returns its own failure value.
std::shared_ptr<ImageList> FindList(HIMAGELIST handle) {
  auto list = ImageListTable::Instance().Find(handle);
  if (!list) SetLastError(ERROR_INVALID_HANDLE);
  return list;
}

// Returns the index of the first added image. It returns -1, with the last error set, when the
// handle is unknown or the strip holds no whole image. A null mask bitmap is passed on as no mask
// at all.
int AddImages(HIMAGELIST handle, HBITMAP image, HBITMAP mask, COLORREF key, bool useKey) {
  auto list = FindList(handle);
  if (!list) return -1;
  const Pixels colors = ReadBitmap(image);
  const Pixels maskPixels = ReadBitmap(mask);
  std::vector<Image> images = CutStrip(*list, colors, mask != nullptr ? &maskPixels : nullptr, key, useKey);
  if (images.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const int first = list->Count();
  // -1 makes each Insert append, which keeps the strip's order.
  for (Image& one : images) list->Insert(-1, std::move(one));
  return first;
}

}  // namespace
}  // namespace platform

using platform::FindList;

// The initial and growth counts are ignored, since images_ grows as needed. Each side must be
// 1..kMaxImageSide and the depth one of the listed values; otherwise the call fails with
// ERROR_INVALID_PARAMETER.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int) {
  // Keeps the ILC_MASK flag out of the depth compared below.
  const UINT depth = flags & 0xFE;
  const bool knownDepth = depth == ILC_COLOR || depth == ILC_COLOR4 || depth == ILC_COLOR8 || depth == ILC_COLOR16 ||
                          depth == ILC_COLOR24 || depth == ILC_COLOR32;
  if (width <= 0 || height <= 0 || width > platform::kMaxImageSide || height > platform::kMaxImageSide || !knownDepth) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return platform::ImageListTable::Instance().Add(
      std::make_shared<platform::ImageList>(width, height, (flags & ILC_MASK) != 0));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  if (!platform::ImageListTable::Instance().Remove(list)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// An unknown handle reads as zero images.
int ImageList_GetImageCount(HIMAGELIST handle) {
  auto list = FindList(handle);
  return list ? list->Count() : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* width, int* height) {
  auto list = FindList(handle);
  if (!list || width == nullptr || height == nullptr) return FALSE;
  *width = list->Width();
  *height = list->Height();
  return TRUE;
}

// The mask bitmap's non-black pixels become transparent, and only when the list was created
// masked.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  return platform::AddImages(list, image, mask, 0, false);
}

// The key's top byte is cleared to match the colours ReadBitmap returns, which carry only their
// low three bytes.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  return platform::AddImages(list, image, nullptr, mask & 0xFFFFFF, true);
}

// index -1 appends and 0..count-1 replaces that image. Returns the index used, or -1 on failure.
int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
  auto list = FindList(handle);
  if (!list) return -1;
  if (index < -1 || index >= list->Count()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  // GetIconInfo hands back new bitmaps owned by the caller, so both are read and then deleted
  // here.
  const platform::Pixels mask = platform::ReadBitmap(info.hbmMask);
  platform::Pixels colors = info.hbmColor != nullptr ? platform::ReadBitmap(info.hbmColor) : platform::Pixels{};
  // A 32 by 64 monochrome mask, for example, gives colours from the 32 by 32 rows starting at row
  // 32.
  if (info.hbmColor == nullptr && mask.height >= 2) {
    // A monochrome icon keeps its image below its mask.
    colors.width = mask.width;
    colors.height = mask.height / 2;
    colors.colors.assign(mask.colors.begin() + static_cast<std::ptrdiff_t>(colors.width) * colors.height,
                         mask.colors.end());
  }
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  // An icon whose colours could not be read is refused without touching the list.
  if (colors.width <= 0 || colors.height <= 0) return -1;

  // The icon is scaled to the list's size by nearest neighbour.
  platform::Image image;
  const std::size_t size = static_cast<std::size_t>(list->Width()) * static_cast<std::size_t>(list->Height());
  image.colors.resize(size);
  image.transparent.resize(size);
  for (int y = 0; y < list->Height(); ++y) {
    for (int x = 0; x < list->Width(); ++x) {
      // List pixel x takes icon column x*iconWidth/listWidth; a 32-wide icon in a 16-wide list
      // maps x = 5 to column 10.
      const int sx = x * colors.width / list->Width();
      const int sy = y * colors.height / list->Height();
      const std::size_t to =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(list->Width()) + static_cast<std::size_t>(x);
      image.colors[to] = colors.colors[static_cast<std::size_t>(sy) * static_cast<std::size_t>(colors.width) +
                                       static_cast<std::size_t>(sx)];
      // Unlike a strip, an icon's mask applies whether or not the list was created masked.
      const bool masked = sx < mask.width && sy < mask.height &&
                          mask.colors[static_cast<std::size_t>(sy) * static_cast<std::size_t>(mask.width) +
                                      static_cast<std::size_t>(sx)] != 0;
      image.transparent[to] = masked;
    }
  }
  return list->Insert(index, std::move(image));
}

int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }

// -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST handle, int index) {
  auto list = FindList(handle);
  if (!list) return FALSE;
  if (!list->Remove(index)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

// Returns the previous colour. CLR_NONE comes back both for an unknown handle and for a list
// without a background.
COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
  auto list = FindList(handle);
  if (!list) return CLR_NONE;
  const COLORREF old = list->Background();
  list->SetBackground(color);
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
  auto list = FindList(handle);
  return list ? list->Background() : CLR_NONE;
}

// Half wins when both blend flags are set. ILD_MASK draws only the icon's mask. Otherwise the
// background colour fills the image's box before the icon is drawn, unless there is none or
// ILD_TRANSPARENT is given.
BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT style) {
  auto list = FindList(handle);
  if (!list || index < 0 || index >= list->Count()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  using platform::Blend;
  const Blend blend = (style & ILD_BLEND50) ? Blend::Half : (style & ILD_BLEND25) ? Blend::Quarter : Blend::None;
  HICON icon = list->IconFor(index, blend);
  if (icon == nullptr) return FALSE;
  // Zero width and height make DrawIconEx use the icon's own size, which is the list's.
  if (style & ILD_MASK) return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_MASK);
  const bool fill = (style & ILD_TRANSPARENT) == 0 && list->Background() != CLR_NONE;
  if (fill) {
    HBRUSH brush = CreateSolidBrush(list->Background());
    const RECT box{x, y, x + list->Width(), y + list->Height()};
    FillRect(dc, &box, brush);
    DeleteObject(brush);
  }
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
