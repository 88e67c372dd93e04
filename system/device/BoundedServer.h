#pragma once
// The HTTP server under the control API, with a bound on everything one
// client can take: the bytes and the time of a request, the wait for the
// next request on a kept connection, the time of each write, and the number
// of requests a connection may carry.
//
// The library reads a request's headers without a limit on their number, a
// chunked body without a limit on its size and a body without a length
// until the client closes. Here every read goes through a stream that stops
// at the request's byte budget and deadline, and BodyRefusal tells the
// routing gate which requests to refuse before a byte of their body is read.
// A request answered without reading its body ends its connection, so that
// body is never read as the next request.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace platform::device {

struct ServerBounds {
  std::size_t headBytes = 16 * 1024;  // the request line and headers together
  std::size_t bodyBytes = 64 * 1024;
  std::chrono::milliseconds requestTime{5000};  // from the first byte of a request to its last
  std::chrono::milliseconds idleTime{5000};     // the wait for a request on an open connection
  std::chrono::milliseconds writeTime{5000};    // the wait for room in the socket for each write
  int requestsPerConnection = 100;
  int backlog = 1024;  // connections waiting to be accepted
};

class BoundedServer final : public httplib::Server {
 public:
  explicit BoundedServer(const ServerBounds& bounds = {});

  const ServerBounds& Bounds() const { return bounds_; }

  // Binds to host:port (any free port for 0) and widens the queue of
  // connections not yet accepted: the library's 5 would drop the connection
  // attempts of a burst of clients, which then retry only after a second.
  // The port bound, or -1.
  int Bind(const std::string& host, int port);

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Waits for the first byte of the next request (at once when it is
  // buffered); false when none came in time or the server is stopping.
  bool AwaitRequest(int fd, bool buffered, std::chrono::milliseconds patience) const;

  const ServerBounds bounds_;
};

struct BodyRefusalReason {
  int status;
  std::string message;
};

// Why the body of a request may not be read, if so: it is chunked or has no
// length (the library would read those without a limit, the second until
// the client closes), or it is longer than bodyBytes. Call it before
// routing.
std::optional<BodyRefusalReason> BodyRefusal(const httplib::Request& req, std::size_t bodyBytes);

}  // namespace platform::device
