/*
 * Feeds the platform image decoder from either an open device file or a block of memory through
 * one shared routine. Each source supplies a read callback, along with an lParam that carries that
 * source's state: a file handle or a MemoryReader. Decode fills the decoder's request block from a
 * DecodeRequest, points the decoder at a stack buffer it refills through the callback, and hands
 * back the resulting bitmap. The file stays open only until DecodeImageFile returns.
 */
#include "ImageDecoding.h"

#include <platform/Files.h>
#include <platform/Gdi.h>
#include <platform/Handles.h>
#include <platform/ImageDecode.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace foundation {
namespace {

// An open file of the device, closed on every path out.
class OpenFile {
 public:
  explicit OpenFile(LPCWSTR path)
      : handle_(
            CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OpenFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Reads the next bytes of the file; 0 at its end or on a read error.
DWORD ReadFromFile(LPSTR buffer, DWORD bufferMax, LPARAM lParam) {
  DWORD read = 0;
  // The lParam is the handle that DecodeImageFile passed in. A failed read ends the data just as
  // end of file does.
  if (!ReadFile(reinterpret_cast<HANDLE>(lParam), buffer, bufferMax, &read, nullptr)) return 0;
  return read;
}

// The bytes of a resource and how far the decoder has read them.
struct MemoryReader {
  const BYTE* data;
  DWORD size;
  DWORD position;
};

DWORD ReadFromMemory(LPSTR buffer, DWORD bufferMax, LPARAM lParam) {
  auto* reader = reinterpret_cast<MemoryReader*>(lParam);
  // The position only grows by at most what is left, so the subtraction cannot wrap. For example,
  // 10000 bytes arrive as 4096, 4096 and 1808, then 0.
  const DWORD count = std::min(bufferMax, reader->size - reader->position);
  if (count == 0) return 0;
  std::memcpy(buffer, reader->data + reader->position, count);
  reader->position += count;
  return count;
}

// The suite shows no progress while an image decodes.
void IgnoreProgress(IImageRender*, BOOL, LPARAM) {}

HBITMAP Decode(GETDATAFUNC read, LPARAM lParam, const DecodeRequest& request) {
  // The decoder reads from this buffer only while DecompressImageIndirect runs, so it can live on
  // the stack.
  std::array<BYTE, kDecodeBufferSize> buffer{};
  HBITMAP bitmap = nullptr;
  DecompressImageInfo info{};
  info.dwSize = sizeof(info);
  info.pbBuffer = buffer.data();
  info.dwBufferMax = static_cast<DWORD>(buffer.size());
  info.dwBufferCurrent = 0;
  // The decoder writes its bitmap through this pointer.
  info.phBM = &bitmap;
  info.ppImageRender = nullptr;
  info.iBitDepth = request.bitDepth;
  info.lParam = lParam;
  info.hdc = request.paletteDc;
  info.iScale = request.scale;
  info.iMaxWidth = request.maxWidth;
  info.iMaxHeight = request.maxHeight;
  info.pfnGetData = read;
  info.pfnImageProgress = &IgnoreProgress;
  info.crTransparentOverride = static_cast<COLORREF>(-1);
  // A bitmap made before a failure is deleted, so the caller gets either a bitmap it owns or null.
  if (DecompressImageIndirect(&info) != S_OK) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // namespace

bool FileExists(LPCWSTR path) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

HBITMAP DecodeImageFile(LPCWSTR path, const DecodeRequest& request) {
  if (path == nullptr) return nullptr;
  const OpenFile file(path);
  if (!file) return nullptr;
  return Decode(&ReadFromFile, reinterpret_cast<LPARAM>(file.Get()), request);
}

HBITMAP DecodeImageBytes(const BYTE* data, DWORD size, const DecodeRequest& request) {
  // Empty or null input is refused before the decoder is called.
  if (data == nullptr || size == 0) return nullptr;
  MemoryReader reader{data, size, 0};
  return Decode(&ReadFromMemory, reinterpret_cast<LPARAM>(&reader), request);
}

}  // namespace foundation
