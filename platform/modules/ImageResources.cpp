// LoadBitmap, LoadIcon and LoadImage: find the image resource (or read the
// image file) and pass its bytes to the installed decoder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <span>
#include <vector>

#include "files/DevicePath.h"
#include "modules/IconGroup.h"
#include "modules/ImageDecoderHook.h"
#include "platform/Errors.h"
#include "platform/ImageResources.h"
#include "platform/Resources.h"

namespace platform {
namespace {

// LoadImage reads this with load() on each call and SetImageDecoder swaps it, so installing the
// decoder from another thread needs no lock.
std::atomic<ImageDecoder> currentDecoder{nullptr};

constexpr int kDefaultIconSize = 32;

// Returns the resource's bytes as a span over the module's data. The result is nullopt only when
// FindResource returns null.
std::optional<std::span<const BYTE>> Find(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
  const HRSRC resource = FindResource(instance, name, type);
  if (resource == nullptr) return std::nullopt;
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
  return std::span<const BYTE>(data, SizeofResource(instance, resource));
}

// The largest image file LoadImage reads.
constexpr off_t kMaxImageFileBytes = off_t{64} << 20;

// The bytes of an image file named by a device path; the path never leaves
// the device root and no link is followed.
std::optional<std::vector<BYTE>> ReadImageFile(LPCWSTR path) {
  // Integer resource names have no path, so they are rejected before any host lookup.
  if (path == nullptr || IS_INTRESOURCE(path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  auto host = HostPathOf(path, PathUse::Existing);
  if (!host) {
    SetLastError(host.error().code);
    return std::nullopt;
  }
  // O_NOFOLLOW refuses a final symbolic link, and fstat on the open descriptor checks the same
  // file that will be read.
  const int fd = open(host->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  std::vector<BYTE> bytes;
  // Files over the limit fail with ERROR_INVALID_DATA, as do files that end early while reading
  // (read returning 0). An interrupted read is retried.
  bool ok = info.st_size <= kMaxImageFileBytes;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (ok && got < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        ok = false;
      else
        got += static_cast<std::size_t>(n);
    }
  }
  close(fd);
  if (!ok) {
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

ImageDecoder SetImageDecoder(ImageDecoder decoder) { return currentDecoder.exchange(decoder); }

}  // namespace platform

HANDLE LoadImage(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (type != IMAGE_BITMAP && type != IMAGE_ICON) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  platform::ImageResourceRequest request;
  request.type = type;
  request.width = cx;
  request.height = cy;
  request.flags = flags;
  // file owns the bytes read from disk and must outlive the decoder call, because request.bytes
  // only points into it.
  std::optional<std::vector<BYTE>> file;
  if ((flags & LR_LOADFROMFILE) != 0) {
    // A file holds one PNG or BMP image, for a bitmap or an icon alike.
    file = platform::ReadImageFile(name);
    if (!file) return nullptr;
    request.bytes = *file;
    // Only LR_DEFAULTSIZE with both sizes 0 turns into 32 x 32. Otherwise the 0 sizes are passed
    // on, keeping the image's own size.
    if (type == IMAGE_ICON && cx == 0 && cy == 0 && (flags & LR_DEFAULTSIZE) != 0) {
      request.width = request.height = platform::kDefaultIconSize;
    }
  } else if (type == IMAGE_BITMAP) {
    const auto bytes = platform::Find(instance, name, RT_BITMAP);
    if (!bytes) return nullptr;
    request.bytes = *bytes;
  } else {
    const auto group = platform::Find(instance, name, RT_GROUP_ICON);
    if (!group) return nullptr;
    auto entries = platform::ParseIconGroup(*group);
    if (!entries) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    // LR_DEFAULTSIZE gives 32 x 32; without it, a 0 x 0 request takes the size of the group's
    // first entry. For example, a group of 48 then 16 asked at 0 x 0 without the flag yields 48 x
    // 48.
    if (cx == 0 && cy == 0 && (flags & LR_DEFAULTSIZE) != 0) cx = cy = platform::kDefaultIconSize;
    if (cx == 0 && cy == 0 && !entries->empty()) {
      cx = entries->front().width;
      cy = entries->front().height;
    }
    const auto* chosen = platform::ChooseIcon(*entries, cx, cy);
    // This is reached only for an empty group, since ChooseIcon returns null only then.
    if (chosen == nullptr) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return nullptr;
    }
    const auto bytes = platform::Find(instance, MAKEINTRESOURCE(chosen->id), RT_ICON);
    if (!bytes) return nullptr;
    request.bytes = *bytes;
    // The decoder gets the resolved size, not the 0s the caller may have passed.
    request.width = cx;
    request.height = cy;
  }
  const platform::ImageDecoder decoder = platform::currentDecoder.load();
  if (decoder == nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  return decoder(request);
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name) {
  // Zero sizes and no flags make the bitmap keep its own size.
  return static_cast<HBITMAP>(LoadImage(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

HICON LoadIcon(HINSTANCE instance, LPCWSTR name) {
  // LR_DEFAULTSIZE makes the zero sizes resolve to the 32 x 32 default.
  return static_cast<HICON>(LoadImage(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}
