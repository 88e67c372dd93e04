// LoadBitmap, LoadIcon and LoadImage: find the image resource and pass its
// bytes to the installed decoder.
#include <atomic>
#include <optional>
#include <span>

#include "modules/IconGroup.h"
#include "modules/ImageDecoderHook.h"
#include "platform/Errors.h"
#include "platform/ImageResources.h"
#include "platform/Resources.h"

namespace platform {
namespace {

std::atomic<ImageDecoder> currentDecoder{nullptr};

constexpr int kDefaultIconSize = 32;

std::optional<std::span<const BYTE>> Find(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
  const HRSRC resource = FindResource(instance, name, type);
  if (resource == nullptr) return std::nullopt;
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
  return std::span<const BYTE>(data, SizeofResource(instance, resource));
}

}  // namespace

ImageDecoder SetImageDecoder(ImageDecoder decoder) { return currentDecoder.exchange(decoder); }

}  // namespace platform

HANDLE LoadImage(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if ((flags & LR_LOADFROMFILE) != 0 || (type != IMAGE_BITMAP && type != IMAGE_ICON)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  platform::ImageResourceRequest request;
  request.type = type;
  request.width = cx;
  request.height = cy;
  request.flags = flags;
  if (type == IMAGE_BITMAP) {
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
    if (cx == 0 && cy == 0 && (flags & LR_DEFAULTSIZE) != 0) cx = cy = platform::kDefaultIconSize;
    if (cx == 0 && cy == 0 && !entries->empty()) {
      cx = entries->front().width;
      cy = entries->front().height;
    }
    const auto* chosen = platform::ChooseIcon(*entries, cx, cy);
    if (chosen == nullptr) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return nullptr;
    }
    const auto bytes = platform::Find(instance, MAKEINTRESOURCE(chosen->id), RT_ICON);
    if (!bytes) return nullptr;
    request.bytes = *bytes;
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
  return static_cast<HBITMAP>(LoadImage(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

HICON LoadIcon(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HICON>(LoadImage(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}
