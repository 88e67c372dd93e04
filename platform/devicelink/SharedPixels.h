#pragma once
// Pixels in shared memory: a sealed memfd that a client draws a top-level
// window into and the device reads. The client's end can write; the device
// maps it read-only after checking that it is sealed against shrinking, so
// the client can never pull the memory from under the device's reads.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/Result.h"
#include "base/UniqueFd.h"
#include "gdi/Surface.h"

namespace platform::link {

class SharedPixels {
 public:
  // The largest side and pixel count a window surface may have.
  static constexpr int kMaxSide = 4096;
  static constexpr std::int64_t kMaxBytes = std::int64_t{64} << 20;

  // A fresh, sealed block for width × height 32-bit pixels (the client's
  // end), with a surface over it.
  static Result<std::unique_ptr<SharedPixels>> Create(int width, int height);
  // The device's end: fd must be a memfd sealed against shrinking and
  // growing, large enough for width × height pixels. Mapped read-only.
  static Result<std::unique_ptr<SharedPixels>> Open(UniqueFd fd, int width, int height);

  ~SharedPixels();
  SharedPixels(const SharedPixels&) = delete;
  SharedPixels& operator=(const SharedPixels&) = delete;

  int Fd() const { return fd_.Get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Top-down rows of 32-bit pixels, width * 4 bytes apart.
  const std::uint8_t* Row(int y) const { return static_cast<const std::uint8_t*>(bits_) + std::size_t(y) * width_ * 4; }
  // A surface over the pixels (the client's end only); it keeps this object
  // alive.
  static std::shared_ptr<Surface> SurfaceOver(std::shared_ptr<SharedPixels> pixels);

 private:
  SharedPixels(UniqueFd fd, void* bits, std::size_t bytes, int width, int height)
      : fd_(std::move(fd)), bits_(bits), bytes_(bytes), width_(width), height_(height) {}

  UniqueFd fd_;
  void* bits_;
  std::size_t bytes_;
  int width_;
  int height_;
};

}  // namespace platform::link
