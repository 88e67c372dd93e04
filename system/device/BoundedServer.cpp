/*
 * Serves HTTP connections through the httplib server under limits: bytes and time for each
 * request, a number of requests per connection, and idle time between requests.
 * process_and_close_socket wraps the accepted socket in a BoundedStream and waits for each request
 * with AwaitRequest. It then resets the stream's budget with NextRequest and lets the library read
 * and answer the request. The connection ends when the library fails or closes, or when the
 * library answered before the declared body was read. BodyRefusal judges from the headers alone
 * whether a request's body is refused, and Bind opens the listening socket with the configured
 * backlog.
 */
#include "device/BoundedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

namespace platform::device {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for a request looks whether the server is stopping.
constexpr std::chrono::milliseconds kStopCheck{100};

// Polls, retrying after EINTR, until fd is ready. A hang-up or error also counts as ready, so the
// next read or write meets it. Zero or negative patience returns false without polling, which is
// how reads fail once a request's deadline has passed.
bool WaitFor(int fd, short events, std::chrono::milliseconds patience) {
  if (patience.count() <= 0) return false;
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, static_cast<int>(patience.count()));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
  }
}

// When the lookup fails or the address is not IPv4, ip and port keep whatever they held before.
void Address(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  const int got = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                       : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  if (got != 0 || address.sin_family != AF_INET) return;
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
  ip = text;
  port = ntohs(address.sin_port);
}

// A connection's socket, read within the current request's budget of bytes
// and time. The library reads request lines and headers a byte at a time,
// so reads are served from a buffer of what one recv brought; the budget
// counts the bytes handed out.
class BoundedStream final : public httplib::Stream {
 public:
  BoundedStream(int fd, const ServerBounds& bounds) : fd_(fd), bounds_(bounds) {}

  // Called before each request. The budget covers head and body together, and the deadline starts
  // now, so a whole request, slow reads included, must arrive within requestTime.
  void NextRequest() {
    budget_ = bounds_.headBytes + bounds_.bodyBytes;
    deadline_ = Clock::now() + bounds_.requestTime;
  }
  // Bytes handed to the library so far.
  std::size_t Consumed() const { return consumed_; }
  // Whether bytes of a next request are already here.
  bool Buffered() const { return start_ < end_; }

  // A read waits only for what is left of the request's deadline. A write waits up to writeTime
  // each time it cannot send.
  bool is_readable() const override { return WaitFor(fd_, POLLIN, TimeLeft()); }
  bool is_writable() const override { return WaitFor(fd_, POLLOUT, bounds_.writeTime); }

  // Once the budget is spent, read returns -1 even with bytes buffered, so an oversized request
  // ends as a failed read. Bytes left in buffer_ after one request belong to the next one and are
  // handed out first.
  ssize_t read(char* ptr, size_t size) override {
    if (budget_ == 0) return -1;
    if (start_ == end_) {
      if (!is_readable()) return -1;
      ssize_t got = 0;
      do {
        got = ::recv(fd_, buffer_, sizeof(buffer_), 0);
      } while (got < 0 && errno == EINTR);
      // A zero return (the peer closed) or an error from recv goes back to the library as it is.
      if (got <= 0) return got;
      start_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
    const std::size_t given = std::min({size, budget_, end_ - start_});
    std::memcpy(ptr, buffer_ + start_, given);
    start_ += given;
    budget_ -= given;
    consumed_ += given;
    return static_cast<ssize_t>(given);
  }

  // Sends until every byte is out. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the
  // failed send returns -1 instead.
  ssize_t write(const char* ptr, size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      if (!is_writable()) return -1;
      const ssize_t sent = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) return -1;
      done += static_cast<std::size_t>(sent);
    }
    return static_cast<ssize_t>(done);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(fd_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(fd_, false, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  std::chrono::milliseconds TimeLeft() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
  }

  const int fd_;
  // A reference to the server's bounds, which outlive the stream because it exists only within
  // process_and_close_socket.
  const ServerBounds& bounds_;
  std::size_t budget_ = 0;
  std::size_t consumed_ = 0;
  Clock::time_point deadline_;
  char buffer_[4096];
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

// The declared length of a request's body; 0 when there is none or it is
// not a number (such a request is refused before its body is read).
std::size_t DeclaredLength(const httplib::Request& req) {
  const std::string text = req.get_header_value("Content-Length");
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  return error == std::errc() && end == text.data() + text.size() ? length : 0;
}

}  // namespace

// The checks run in order. Any Transfer-Encoding gets 411, as does POST, PUT, PATCH or DELETE
// without a Content-Length. A length too large for the number type or above bodyBytes gets 413, so
// "99999999999999999999" gives 413, not 400. Anything else that is not exactly one decimal number,
// or a repeated Content-Length header, gets 400.
std::optional<BodyRefusalReason> BodyRefusal(const httplib::Request& req, std::size_t bodyBytes) {
  if (req.has_header("Transfer-Encoding")) return BodyRefusalReason{411, "a request body needs a Content-Length"};
  if (!req.has_header("Content-Length")) {
    if (req.method == "POST" || req.method == "PUT" || req.method == "PATCH" || req.method == "DELETE") {
      return BodyRefusalReason{411, "a request body needs a Content-Length"};
    }
    return std::nullopt;
  }
  const std::string text = req.get_header_value("Content-Length");
  unsigned long long length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (error == std::errc::result_out_of_range || (error == std::errc() && length > bodyBytes)) {
    return BodyRefusalReason{413, "a request body may have at most " + std::to_string(bodyBytes) + " bytes"};
  }
  if (error != std::errc() || end != text.data() + text.size() || req.get_header_value_count("Content-Length") != 1) {
    return BodyRefusalReason{400, "the Content-Length is not one number"};
  }
  return std::nullopt;
}

BoundedServer::BoundedServer(const ServerBounds& bounds) : bounds_(bounds) {
  // The library's own limit on the body gets the same bodyBytes.
  set_payload_max_length(bounds_.bodyBytes);
}

int BoundedServer::Bind(const std::string& host, int port) {
  // Port 0 lets the library pick a free port and returns the port it got; otherwise the result is
  // the port asked for, or -1 when binding fails.
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  // listen is called with bounds_.backlog on the listening socket.
  if (bound > 0) ::listen(svr_sock_, bounds_.backlog);
  return bound;
}

bool BoundedServer::AwaitRequest(int fd, bool buffered, std::chrono::milliseconds patience) const {
  // When bytes of the next request are already buffered there is nothing to wait for; it only
  // matters whether the server still runs.
  if (buffered) return svr_sock_ != INVALID_SOCKET;
  const auto deadline = Clock::now() + patience;
  // The wait goes in steps of at most kStopCheck, so a stopping server, whose svr_sock_ becomes
  // INVALID_SOCKET, is noticed within about 100 ms.
  while (svr_sock_ != INVALID_SOCKET) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    if (WaitFor(fd, POLLIN, std::min(left, kStopCheck))) return true;
  }
  return false;
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
  BoundedStream stream(sock, bounds_);
  bool ok = true;
  for (int served = 0; served < bounds_.requestsPerConnection; ++served) {
    // The first request gets requestTime to start arriving, and each later one gets idleTime.
    if (!AwaitRequest(sock, stream.Buffered(), served == 0 ? bounds_.requestTime : bounds_.idleTime)) break;
    stream.NextRequest();
    // Where the request ends, known once its headers are read; a request
    // answered before its body was read (a refusal) ends the connection.
    std::size_t end = 0;
    bool closed = false;
    // Tells the library that the connection serves no request after this one.
    const bool last = served + 1 == bounds_.requestsPerConnection;
    ok = process_request(stream, last, closed,
                         [&](httplib::Request& req) { end = stream.Consumed() + DeclaredLength(req); });
    // Fewer bytes consumed than end means the body was left unread. Those bytes would otherwise be
    // parsed as the next request, so the connection ends.
    if (!ok || closed || stream.Consumed() < end) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace platform::device
