/*
 * Checks each incoming frame against the connection rules in a fixed order, then hands its body to
 * the one service that handles that body type. Handle refuses, in turn, anything before Hello, a
 * descriptor on any message but AttachSurface, a repeated or mismatched Hello, and a request whose
 * serial is zero or still open. Each refusal only records a reason through Break and returns.
 * Dispatch is instantiated per body type through std::visit and picks the service at compile time.
 */
#include "device/ClientSession.h"

#include <string>
#include <type_traits>
#include <variant>

namespace platform::device {
namespace {

using namespace link;

// A message no client may send (LinkMessages.h: it names no reply); a
// client that sends one is dropped.
template <class Body>
constexpr bool kFromDeviceOnly = !SentByClients<Body>;

// True when Service has a Handle overload that takes this body; used both to count the handlers
// and to choose one.
template <class Service, class Body>
concept HandledBy = requires(Service& service, Incoming& in, const Body& body) {
  service.Handle(in, body);
};

}  // namespace

template <class Body>
void ClientSession::Dispatch(Incoming& in, const Body& body) {
  if constexpr (kFromDeviceOnly<Body>) {
    in.client.Break(std::string("it sent ") + NameOf(Message(body)) + ", which only the device sends");
  } else {
    static_assert((HandledBy<WindowService, Body> + HandledBy<InputService, Body> + HandledBy<MessageService, Body> +
                   HandledBy<ProcessService, Body> + HandledBy<EventService, Body> + HandledBy<HotKeyService, Body> +
                   HandledBy<SystemService, Body>) == 1,
                  "every message a client sends has exactly one service that handles it");
    const auto deliver = [&](auto&... services) {
      const auto one = [&](auto& service) {
        // Handle is called only on the service whose concept holds; for the others the call
        // compiles to nothing, so exactly one Handle runs.
        if constexpr (HandledBy<std::remove_reference_t<decltype(service)>, Body>) service.Handle(in, body);
      };
      (one(services), ...);
    };
    deliver(services_.windows, services_.input, services_.messages, services_.processes, services_.events,
            services_.hotKeys, services_.system);
  }
}

void ClientSession::Handle(ClientConnection& client, std::uint32_t serial, Message& message, UniqueFd fd) {
  const bool hello = std::holds_alternative<Hello>(message);
  if (!client.Welcomed() && !hello) return client.Break(std::string("it sent ") + NameOf(message) + " before Hello");
  if (fd.Valid() && !std::holds_alternative<AttachSurface>(message)) {
    return client.Break(std::string("it sent a descriptor with ") + NameOf(message));
  }
  if (hello) {
    const auto& body = std::get<Hello>(message);
    // Reached only for a Hello, which passes the first test whether or not the client was already
    // welcomed.
    if (client.Welcomed()) return client.Break("it said Hello twice");
    if (body.version != kProtocolVersion) {
      return client.Break("it speaks protocol version " + std::to_string(body.version) + ", the device " +
                          std::to_string(kProtocolVersion));
    }
    if (serial == 0) return client.Break("its Hello had no serial");
  }
  // LinkRequest is evaluated on the type of the alternative held, so requests are recognised
  // without listing message types here.
  const bool request = std::visit([](const auto& body) { return LinkRequest<std::decay_t<decltype(body)>>; }, message);
  if (request) {
    if (serial == 0) return client.Break(std::string("it sent ") + NameOf(message) + " without a serial");
    // OpenRequest records the serial; it is freed only when an answer is sent under it through
    // ClientConnection::Send.
    if (!client.OpenRequest(serial)) {
      return client.Break(std::string("it sent ") + NameOf(message) + " under serial " + std::to_string(serial) +
                          ", which a request of its own still waiting for an answer has");
    }
  }
  Incoming in{client, serial, std::move(fd)};
  std::visit([&](const auto& body) { Dispatch(in, body); }, message);
}

}  // namespace platform::device
