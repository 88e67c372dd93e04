#pragma once
// The host's network interfaces as the IP helper calls report them: one
// snapshot read from /sys/class/net, /proc/net/dev, /proc/net/route, the
// interface addresses and the DHCP lease files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/IpHelper.h"
#include "sensors/HostPaths.h"
#include "sensors/NetFiles.h"

namespace platform {

struct InterfaceAddress {
  std::string interfaceName;
  std::uint32_t address = 0;  // network byte order
  std::uint32_t mask = 0;
};

struct HostInterface {
  std::string name;
  DWORD index = 0;
  DWORD type = MIB_IF_TYPE_OTHER;
  DWORD mtu = 0;
  DWORD speed = 0;                    // bits per second, clamped to 32 bits
  std::vector<BYTE> physicalAddress;  // empty when the interface has none
  bool adminUp = false;
  DWORD operStatus = MIB_IF_OPER_STATUS_NON_OPERATIONAL;
  InterfaceCounters counters;
  std::vector<InterfaceAddress> addresses;
  std::optional<std::uint32_t> gateway;
  std::optional<DhcpLease> lease;
};

// The IPv4 addresses of the host's interfaces (getifaddrs).
std::vector<InterfaceAddress> HostIpv4Addresses();

// Every interface below paths.net, in index order, with the given
// addresses attached by interface name.
std::vector<HostInterface> ReadHostInterfaces(const HostPaths& paths, const std::vector<InterfaceAddress>& addresses);

// What the interface is, for the adapter's description ("Ethernet adapter").
const char* InterfaceKind(DWORD type);

}  // namespace platform
