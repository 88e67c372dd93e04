#pragma once
// Feeding the platform's image decoder (DecompressImageIndirect) from a
// file of the device or from bytes in memory, in 4096-byte reads, as the
// suite's image classes do.

#include <platform/GdiTypes.h>

namespace foundation {

// What the decoder is asked for: the bit depth of the DIB section (24 or
// less gives 24 bits, 32 keeps alpha), the reference DC, a scale in percent
// and the largest image accepted.
struct DecodeRequest {
  int bitDepth = 24;
  HDC paletteDc = nullptr;
  int scale = 100;
  int maxWidth = 0;
  int maxHeight = 0;
};

// The size of the buffer the decoder's read callback fills.
inline constexpr DWORD kDecodeBufferSize = 4096;

// TRUE when path names an existing file (not a folder) of the device.
bool FileExists(LPCWSTR path);

// Decodes the file at a device path, opened for reading with shared read
// access. Null when the file cannot be opened or holds no image the decoder
// accepts. The caller owns the bitmap.
HBITMAP DecodeImageFile(LPCWSTR path, const DecodeRequest& request);
// Decodes size bytes at data; null when they are no image.
HBITMAP DecodeImageBytes(const BYTE* data, DWORD size, const DecodeRequest& request);

}  // namespace foundation
