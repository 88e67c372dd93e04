#pragma once
// A link connection whose device end a test plays, over a real socket pair
// and the real codec.

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <memory>

#include "devicelink/LinkConnection.h"

namespace platform::link {

// What a test waits at most for an answer it expects.
inline constexpr std::uint32_t kPatientMs = 10'000;

struct LinkedPair {
  std::shared_ptr<LinkConnection> client;
  LinkChannel device{UniqueFd()};
};

// A connection welcomed by the test's end, whose hello has been read.
inline LinkedPair Linked() {
  int fds[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
  LinkedPair pair;
  pair.device = LinkChannel(UniqueFd(fds[1]));
  EXPECT_TRUE(pair.device.Send(Message(Welcome{240, 320, 96, 0x10000, 64}), 1));
  auto opened = LinkConnection::Open(LinkChannel(UniqueFd(fds[0])));
  EXPECT_TRUE(opened) << opened.error().message;
  if (opened) pair.client = std::move(opened.value());
  auto hello = pair.device.Receive(Blocking::Wait);
  EXPECT_TRUE(hello && hello->has_value() && std::holds_alternative<Hello>((*hello)->frame.message));
  return pair;
}

template <class T>
void ExpectError(const Result<T>& result, DWORD code) {
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, code);
}

// The next frame the client sent.
inline Frame NextFrame(LinkChannel& device) {
  auto received = device.Receive(Blocking::Wait);
  EXPECT_TRUE(received && received->has_value());
  if (!received || !received->has_value()) return {};
  return std::move((*received)->frame);
}

}  // namespace platform::link
