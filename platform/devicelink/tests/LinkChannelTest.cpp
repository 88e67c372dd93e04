/*
 * Tests the channel and the shared pixels over a connected pair of AF_UNIX sockets. One test sends
 * a frame with a descriptor and reads a pixel back through it, another checks that junk and a shut
 * peer are errors, and the third that Open refuses unsealed, undersized or out-of-range memory.
 */
#include "devicelink/LinkChannel.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <cstring>

#include "devicelink/SharedPixels.h"

namespace platform::link {
namespace {

std::pair<LinkChannel, LinkChannel> Pair() {
  int fds[2];
  // SOCK_SEQPACKET keeps frame boundaries, so each Receive returns exactly one Send.
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
  return {LinkChannel(UniqueFd(fds[0])), LinkChannel(UniqueFd(fds[1]))};
}

TEST(LinkChannel, AFrameAndItsDescriptorArriveTogether) {
  auto [a, b] = Pair();
  auto pixels = SharedPixels::Create(4, 3);
  ASSERT_TRUE(pixels) << pixels.error().message;
  std::shared_ptr<SharedPixels> shared = std::move(pixels.value());
  auto surface = SharedPixels::SurfaceOver(shared);
  ASSERT_TRUE(surface);
  // The last pixel of a 4 × 3 surface: row 2 starts 2 × 16 = 32 bytes in, and x 3 sits 12 bytes
  // into it, as read at 1121.
  surface->Set(3, 2, 0x00ABCDEF);
  ASSERT_TRUE(a.Send(Message(QueryForeground{}), 1));
  ASSERT_TRUE(a.Send(Message(AttachSurface{0x10000, 4, 3}), 2, shared->Fd()));

  auto first = b.Receive(Blocking::Wait);
  ASSERT_TRUE(first && first->has_value());
  // The first frame was sent without a descriptor.
  EXPECT_FALSE((*first)->fd.Valid());
  auto second = b.Receive(Blocking::Wait);
  ASSERT_TRUE(second && second->has_value());
  ASSERT_TRUE((*second)->fd.Valid());
  auto opened = SharedPixels::Open(std::move((*second)->fd), 4, 3);
  ASSERT_TRUE(opened) << opened.error().message;
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, (*opened)->Row(2) + 12, 4);
  // Only the low 24 bits are compared, so whatever Set keeps in the top byte does not matter.
  EXPECT_EQ(pixel & 0xFFFFFFu, 0x00ABCDEFu);

  // With nothing queued, DontWait succeeds with an empty optional rather than an error.
  auto none = b.Receive(Blocking::DontWait);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
}

TEST(LinkChannel, AClosedPeerAndAMalformedFrameAreErrors) {
  auto [a, b] = Pair();
  const std::uint8_t junk[] = {1, 2, 3};
  ASSERT_TRUE(a.Send(junk, -1, Blocking::Wait));
  auto bad = b.Receive(Blocking::Wait);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().code, static_cast<DWORD>(ERROR_INVALID_DATA));
  a.Shutdown();
  auto closed = b.Receive(Blocking::Wait);
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error().code, static_cast<DWORD>(ERROR_BROKEN_PIPE));
}

TEST(SharedPixels, TheDeviceRefusesMemoryItCannotTrust) {
  // The memfd allows sealing but carries no seal, so Open's seal check fails.
  UniqueFd unsealed(::memfd_create("t", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  ASSERT_EQ(::ftruncate(unsealed.Get(), 4 * 4 * 4), 0);
  auto notSealed = SharedPixels::Open(std::move(unsealed), 4, 4);
  ASSERT_FALSE(notSealed);
  EXPECT_NE(notSealed.error().message.find("sealed"), std::string::npos);

  auto small = SharedPixels::Create(4, 4);
  ASSERT_TRUE(small);
  // dup leaves small its own descriptor; 8 × 8 needs 256 bytes but the block holds 64.
  auto tooSmall = SharedPixels::Open(UniqueFd(::dup((*small)->Fd())), 8, 8);
  ASSERT_FALSE(tooSmall);
  EXPECT_NE(tooSmall.error().message.find("smaller"), std::string::npos);

  // The first three fail the range check; 4096 × 4096 passes it at exactly kMaxBytes but the
  // 64-byte block is too small.
  for (auto [w, h] : {std::pair{0, 4}, {4, -1}, {SharedPixels::kMaxSide + 1, 1}, {4096, 4096}}) {
    EXPECT_FALSE(SharedPixels::Open(UniqueFd(::dup((*small)->Fd())), w, h)) << w << "x" << h;
  }
}

}  // namespace
}  // namespace platform::link
