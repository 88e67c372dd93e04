#pragma once
// Parsers of the host's network files: /proc/net/dev, /proc/net/route,
// /etc/resolv.conf and DHCP lease files. Each takes the file's text, which
// is outside input: anything unexpected is skipped, never trusted.

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct InterfaceCounters {
  std::uint64_t rxBytes = 0, rxPackets = 0, rxErrors = 0, rxDropped = 0, rxMulticast = 0;
  std::uint64_t txBytes = 0, txPackets = 0, txErrors = 0, txDropped = 0;
};

// By interface name; lines that do not hold 16 counters are skipped.
std::map<std::string, InterfaceCounters> ParseNetDev(std::string_view text);

// The default route's gateway of each interface, as an IPv4 address in
// network byte order (the kernel prints it in the host's byte order).
std::map<std::string, std::uint32_t> ParseDefaultGateways(std::string_view text);

struct ResolverConfig {
  std::string domain;                      // "domain", else the first "search" entry
  std::vector<std::uint32_t> nameservers;  // IPv4 only, network byte order
};
ResolverConfig ParseResolvConf(std::string_view text);

struct DhcpLease {
  std::optional<std::uint32_t> server;  // network byte order
  std::time_t obtained = 0;
  std::time_t expires = 0;
};

// A lease of the named interface, from either a dhclient lease file
// ("lease { interface "eth0"; ... }" blocks, the last one for the interface
// wins) or a key=value lease (systemd-networkd, NetworkManager's internal
// client: SERVER_ADDRESS=, LIFETIME=). fileTime is the file's change time,
// which key=value leases take as the time the lease was obtained.
std::optional<DhcpLease> ParseLease(std::string_view text, std::string_view interfaceName, std::time_t fileTime);

// Dotted IPv4 text of an address in network byte order, and back.
std::string Ipv4Text(std::uint32_t address);
std::optional<std::uint32_t> ParseIpv4(std::string_view text);

}  // namespace platform
