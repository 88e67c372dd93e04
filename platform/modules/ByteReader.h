#pragma once
// Bounds-checked little-endian reading of resource bytes. Every read
// reports failure instead of leaving the span, and nothing assumes the
// bytes are aligned, so corrupt or hand-made resources are read safely.

#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "platform/Types.h"

namespace platform {

class ByteReader {
 public:
  explicit ByteReader(std::span<const BYTE> bytes, std::size_t at = 0) : bytes_(bytes), pos_(at) {}

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }
  bool Seek(std::size_t at) {
    if (at > bytes_.size()) return false;
    pos_ = at;
    return true;
  }
  // Skips to the next multiple of alignment (counted from the start).
  bool Align(std::size_t alignment) { return Seek((pos_ + alignment - 1) / alignment * alignment); }

  bool U8(BYTE& v) { return Read(&v, 1); }
  bool U16(WORD& v) { return Read(&v, 2); }
  bool I16(SHORT& v) { return Read(&v, 2); }
  bool U32(DWORD& v) { return Read(&v, 4); }
  // length units of UTF-16.
  bool Wide(std::size_t length, std::u16string& out) {
    if (length > Remaining() / 2) return false;
    out.resize(length);
    std::memcpy(out.data(), bytes_.data() + pos_, length * 2);
    pos_ += length * 2;
    return true;
  }
  // UTF-16 up to and past a 0 unit.
  bool WideZ(std::u16string& out) {
    out.clear();
    while (true) {
      WORD c = 0;
      if (!U16(c)) return false;
      if (c == 0) return true;
      out += static_cast<char16_t>(c);
    }
  }
  std::optional<std::span<const BYTE>> Bytes(std::size_t count) {
    if (count > Remaining()) return std::nullopt;
    auto part = bytes_.subspan(pos_, count);
    pos_ += count;
    return part;
  }

 private:
  bool Read(void* out, std::size_t size) {
    if (size > Remaining()) return false;
    std::memcpy(out, bytes_.data() + pos_, size);  // little-endian host
    pos_ += size;
    return true;
  }

  std::span<const BYTE> bytes_;
  std::size_t pos_;
};

}  // namespace platform
