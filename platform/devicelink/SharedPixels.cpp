/*
 * Makes and opens the shared memory behind a window surface. Create sizes a fresh memfd for width
 * × height 32-bit pixels, seals it and maps it writable; Open checks an incoming descriptor's
 * seals and size before mapping it read-only. Both first pass the size through CheckedBytes, and
 * SurfaceOver binds a Surface's lifetime to the mapping it draws into.
 */
#include "devicelink/SharedPixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform::link {
namespace {

// F_SEAL_SEAL forbids adding any seal later, so nothing can add a write seal and freeze the
// client's drawing.
constexpr unsigned kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

Result<std::size_t> CheckedBytes(int width, int height) {
  if (width <= 0 || height <= 0 || width > SharedPixels::kMaxSide || height > SharedPixels::kMaxSide) {
    return MakeError(ERROR_INVALID_PARAMETER,
                     "a surface of " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
  }
  // Computed in 64 bits so the product cannot overflow int: 4096 × 4096 × 4 is 67,108,864, exactly
  // kMaxBytes, and is accepted; 4 × 3 gives 48.
  const std::int64_t bytes = std::int64_t{width} * height * 4;
  if (bytes > SharedPixels::kMaxBytes) return MakeError(ERROR_INVALID_PARAMETER, "a surface is too large");
  return static_cast<std::size_t>(bytes);
}

// Reads errno, so it must be called straight after the failing call.
Error HostFailure(const char* what) {
  return MakeError(ERROR_GEN_FAILURE, std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

Result<std::unique_ptr<SharedPixels>> SharedPixels::Create(int width, int height) {
  auto bytes = CheckedBytes(width, height);
  if (!bytes) return bytes.error();
  // UniqueFd closes the descriptor on each early return below.
  UniqueFd fd(::memfd_create("voltora-window", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd.Valid()) return HostFailure("memfd_create");
  // The size must be set before sealing; F_SEAL_GROW and F_SEAL_SHRINK would refuse ftruncate
  // afterwards.
  if (::ftruncate(fd.Get(), static_cast<off_t>(*bytes)) != 0) return HostFailure("ftruncate");
  if (::fcntl(fd.Get(), F_ADD_SEALS, kSeals) != 0) return HostFailure("sealing a surface");
  void* bits = ::mmap(nullptr, *bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
  if (bits == MAP_FAILED) return HostFailure("mmap");
  return std::unique_ptr<SharedPixels>(new SharedPixels(std::move(fd), bits, *bytes, width, height));
}

Result<std::unique_ptr<SharedPixels>> SharedPixels::Open(UniqueFd fd, int width, int height) {
  auto bytes = CheckedBytes(width, height);
  if (!bytes) return bytes.error();
  if (!fd.Valid()) return MakeError(ERROR_INVALID_PARAMETER, "a surface came without its memory");
  const int seals = ::fcntl(fd.Get(), F_GET_SEALS);
  // Both resize seals are required; a write seal is not, since the client keeps drawing into the
  // block.
  if (seals < 0 || (static_cast<unsigned>(seals) & (F_SEAL_SHRINK | F_SEAL_GROW)) != (F_SEAL_SHRINK | F_SEAL_GROW)) {
    return MakeError(ERROR_INVALID_PARAMETER, "a surface's memory is not sealed against resizing");
  }
  struct stat info {};
  // A larger block is accepted; only the first *bytes are mapped.
  if (::fstat(fd.Get(), &info) != 0 || info.st_size < 0 || static_cast<std::size_t>(info.st_size) < *bytes) {
    return MakeError(ERROR_INVALID_PARAMETER, "a surface's memory is smaller than its size");
  }
  void* bits = ::mmap(nullptr, *bytes, PROT_READ, MAP_SHARED, fd.Get(), 0);
  if (bits == MAP_FAILED) return HostFailure("mmap");
  return std::unique_ptr<SharedPixels>(new SharedPixels(std::move(fd), bits, *bytes, width, height));
}

// Only unmaps; the descriptor is closed by the UniqueFd member.
SharedPixels::~SharedPixels() { ::munmap(bits_, bytes_); }

std::shared_ptr<Surface> SharedPixels::SurfaceOver(std::shared_ptr<SharedPixels> pixels) {
  auto surface =
      Surface::Wrap(pixels->bits_, pixels->width_, pixels->height_, pixels->width_ * 4, 32, RowOrder::TopDown);
  if (!surface) return nullptr;
  // The surface and the memory under it go together.
  struct Both {
    std::shared_ptr<SharedPixels> pixels;
    std::shared_ptr<Surface> surface;
  };
  auto both = std::make_shared<Both>(Both{std::move(pixels), std::move(surface.value())});
  // Aliasing constructor: the pointer addresses the surface but owns Both, so the mapping lives as
  // long as any copy of the surface.
  return std::shared_ptr<Surface>(both, both->surface.get());
}

}  // namespace platform::link
