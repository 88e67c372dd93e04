/*
 * Opens, writes and reads the Unix SOCK_SEQPACKET socket behind a device connection, and turns
 * socket failures into the program's error codes. Connect fills a sockaddr_un from the path and
 * connects. Send writes one whole frame per sendmsg, with at most one descriptor attached as
 * SCM_RIGHTS. Receive reads one packet into a buffer one byte larger than the frame limit, takes
 * ownership of every descriptor that arrived, and only then rejects cut or multi-descriptor
 * packets before handing the bytes to Decode. Shutdown makes a Receive blocked on another thread
 * return, without closing the descriptor.
 */
#include "devicelink/LinkChannel.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

namespace platform::link {
namespace {

Error SocketError(const char* what) {
  // Captured at once, because building the message string and calling strerror below may change
  // errno. EPIPE and ECONNRESET mean the peer went away and become ERROR_BROKEN_PIPE; every other
  // failure becomes ERROR_GEN_FAILURE.
  const int code = errno;
  return MakeError(code == EPIPE || code == ECONNRESET ? ERROR_BROKEN_PIPE : ERROR_GEN_FAILURE,
                   std::string(what) + ": " + std::strerror(code));
}

}  // namespace

Result<LinkChannel> LinkChannel::Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold a terminating zero, which the zero-initialised address supplies, so a
  // path of exactly sizeof(sun_path) bytes is refused too.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) {
    return MakeError(ERROR_BAD_PATHNAME, "the device socket path is empty or too long: " + path);
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  // SOCK_CLOEXEC keeps the connection from passing to programs this process executes.
  UniqueFd socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  if (!socket.Valid()) return SocketError("socket");
  if (::connect(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    return SocketError(("connecting to " + path).c_str());
  }
  return LinkChannel(std::move(socket));
}

Result<void> LinkChannel::Send(std::span<const std::uint8_t> frame, int fd, Blocking blocking) {
  iovec part{const_cast<std::uint8_t*>(frame.data()), frame.size()};
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  // Room for one descriptor. It is attached only when fd is non-negative, so a frame without one
  // carries no control data.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (fd >= 0) {
    header.msg_control = control;
    header.msg_controllen = sizeof(control);
    cmsghdr* item = CMSG_FIRSTHDR(&header);
    item->cmsg_level = SOL_SOCKET;
    item->cmsg_type = SCM_RIGHTS;
    item->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(item), &fd, sizeof(int));
  }
  // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE that would end the
  // process.
  const int flags = MSG_NOSIGNAL | (blocking == Blocking::DontWait ? MSG_DONTWAIT : 0);
  for (;;) {
    const ssize_t sent = ::sendmsg(socket_.Get(), &header, flags);
    if (sent == static_cast<ssize_t>(frame.size())) return {};
    // A short count is reported, not resent: the rest would go as a second packet, and the peer
    // would read two broken frames.
    if (sent >= 0) return MakeError(ERROR_GEN_FAILURE, "a frame was sent in part");
    if (errno == EINTR) continue;
    // Happens with DontWait, and also when a send time-out set on the socket (as
    // LinkConnection::Open does) expires.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return MakeError(ERROR_IO_PENDING, "the peer is not reading");
    return SocketError("sending to the device connection");
  }
}

Result<std::optional<Received>> LinkChannel::Receive(Blocking blocking) {
  // One byte more than the largest frame, so that a larger one shows as cut.
  std::vector<std::uint8_t> buffer(kMaxFrameBytes + 1);
  iovec part{buffer.data(), buffer.size()};
  // Room for four descriptors, more than the one allowed, so a frame carrying two to four is still
  // read whole, its descriptors owned, and then rejected below.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof(control);
  ssize_t got = 0;
  for (;;) {
    // MSG_CMSG_CLOEXEC marks the received descriptors close-on-exec as they arrive.
    got = ::recvmsg(socket_.Get(), &header, MSG_CMSG_CLOEXEC | (blocking == Blocking::DontWait ? MSG_DONTWAIT : 0));
    if (got >= 0 || errno != EINTR) break;
  }
  if (got < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return std::optional<Received>();
    return SocketError("reading from the device connection");
  }
  // A zero-byte read is the peer's orderly close, or this end's Shutdown.
  if (got == 0) return MakeError(ERROR_BROKEN_PIPE, "the connection was closed");
  // Every descriptor that came is owned from here on, so none leaks
  // whatever is wrong with the frame.
  std::vector<UniqueFd> fds;
  for (cmsghdr* item = CMSG_FIRSTHDR(&header); item != nullptr; item = CMSG_NXTHDR(&header, item)) {
    if (item->cmsg_level != SOL_SOCKET || item->cmsg_type != SCM_RIGHTS) continue;
    // The payload after the control header is a packed int array; for example, a cmsg_len of
    // CMSG_LEN(8) gives two descriptors.
    const std::size_t count = (item->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd = -1;
      std::memcpy(&fd, CMSG_DATA(item) + i * sizeof(int), sizeof(int));
      fds.emplace_back(fd);
    }
  }
  // Checked only after the descriptors are owned, so a truncated packet still gives up what it
  // brought.
  if ((header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
    return MakeError(ERROR_INVALID_DATA, "malformed frame: larger than the limit or with too many descriptors");
  }
  if (fds.size() > 1) return MakeError(ERROR_INVALID_DATA, "malformed frame: more than one descriptor");
  auto frame = Decode(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)));
  if (!frame) return frame.error();
  Received received{std::move(frame.value()), fds.empty() ? UniqueFd() : std::move(fds.front())};
  return std::optional<Received>(std::move(received));
}

void LinkChannel::Shutdown() {
  if (socket_.Valid()) ::shutdown(socket_.Get(), SHUT_RDWR);
}

}  // namespace platform::link
