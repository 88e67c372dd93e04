/*
 * Builds a per-interface view of the host network. It draws on the interface folders under
 * paths.net, on /proc/net/dev and /proc/net/route, on IPv4 addresses passed in (which
 * HostIpv4Addresses can supply) and on DHCP lease files. ReadHostInterfaces turns each folder's
 * attributes into type, MTU, speed, hardware address and status, then joins in counters, gateways,
 * addresses and the newest matching lease by interface name. TypeOf, PhysicalAddressOf and LeaseOf
 * each handle one of these attributes, and InterfaceKind names a type for display. The result is
 * sorted by interface index.
 */
#include "sensors/HostNetwork.h"

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>

#include "sensors/HostText.h"

namespace platform {
namespace {

// ARPHRD_ numbers of /sys/class/net/<name>/type.
constexpr std::int64_t kArpEther = 1;
constexpr std::int64_t kArpPpp = 512;
constexpr std::int64_t kArpSlip = 256;
constexpr std::int64_t kArpLoopback = 772;
constexpr std::int64_t kInterfaceUp = 0x1;  // IFF_UP of the flags file

DWORD TypeOf(const std::filesystem::path& folder) {
  std::error_code ec;
  // A missing or unreadable type file reads as -1 and lands on MIB_IF_TYPE_OTHER.
  switch (ReadIntAttribute(folder / "type").value_or(-1)) {
    case kArpEther:
      // An Ethernet-type link that has a wireless or phy80211 entry is reported as 802.11; an
      // error while checking counts as absent.
      return std::filesystem::exists(folder / "wireless", ec) || std::filesystem::exists(folder / "phy80211", ec)
                 ? IF_TYPE_IEEE80211
                 : MIB_IF_TYPE_ETHERNET;
    case kArpLoopback:
      return MIB_IF_TYPE_LOOPBACK;
    case kArpPpp:
      return MIB_IF_TYPE_PPP;
    case kArpSlip:
      return MIB_IF_TYPE_SLIP;
    default:
      return MIB_IF_TYPE_OTHER;
  }
}

// Reads two hex digits every three characters, up to MAXLEN_PHYSADDR bytes. A bad digit or
// separator gives an empty address, and so does an all-zero one.
std::vector<BYTE> PhysicalAddressOf(const std::string& text) {
  std::vector<BYTE> bytes;
  bool allZero = true;
  for (std::size_t i = 0; i + 2 <= text.size() && bytes.size() < MAXLEN_PHYSADDR; i += 3) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    if (error != std::errc() || end != text.data() + i + 2) return {};
    bytes.push_back(static_cast<BYTE>(value));
    if (value != 0) allZero = false;
    if (i + 2 < text.size() && text[i + 2] != ':') return {};
  }
  return allZero ? std::vector<BYTE>{} : bytes;
}

// A file qualifies if it is named after the interface index, is dhclient.leases, or is a
// .lease/.leases file with the name between '-' or '.' and '.', as in "dhclient-eth0.leases". Of
// those that parse, the newest by modification time wins.
std::optional<DhcpLease> LeaseOf(const HostPaths& paths, const std::string& name, DWORD index) {
  std::optional<DhcpLease> best;
  std::time_t bestTime = 0;
  for (const auto& folder : paths.leaseFolders) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string file = it->path().filename().string();
      const bool named =
          file == std::to_string(index) || file == "dhclient.leases" ||
          ((file.ends_with(".lease") || file.ends_with(".leases")) &&
           (file.find("-" + name + ".") != std::string::npos || file.find("." + name + ".") != std::string::npos));
      if (!named) continue;
      struct stat info {};
      // Files no newer than the current best are skipped before being read, so on equal times the
      // first one found stays.
      if (::stat(it->path().c_str(), &info) != 0 || (best && info.st_mtime <= bestTime)) continue;
      const auto text = ReadSmallHostFile(it->path());
      if (!text) continue;
      if (auto lease = ParseLease(*text, name, info.st_mtime)) {
        best = lease;
        bestTime = info.st_mtime;
      }
    }
  }
  return best;
}

}  // namespace

const char* InterfaceKind(DWORD type) {
  switch (type) {
    case MIB_IF_TYPE_ETHERNET:
      return "Ethernet adapter";
    case IF_TYPE_IEEE80211:
      return "Wireless network adapter";
    case MIB_IF_TYPE_PPP:
      return "PPP adapter";
    case MIB_IF_TYPE_SLIP:
      return "SLIP adapter";
    case MIB_IF_TYPE_LOOPBACK:
      return "Loopback interface";
    default:
      return "Network adapter";
  }
}

std::vector<InterfaceAddress> HostIpv4Addresses() {
  std::vector<InterfaceAddress> found;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return found;
  // The owner frees the list on every return path.
  std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owner(list, ::freeifaddrs);
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // Only IPv4 entries with both an address and a name are kept; one interface may contribute
    // several.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || entry->ifa_name == nullptr) continue;
    InterfaceAddress address;
    address.interfaceName = entry->ifa_name;
    // Address and mask stay in network byte order, as s_addr holds them.
    address.address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
    if (entry->ifa_netmask != nullptr) {
      address.mask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr;
    }
    found.push_back(std::move(address));
  }
  return found;
}

std::vector<HostInterface> ReadHostInterfaces(const HostPaths& paths, const std::vector<InterfaceAddress>& addresses) {
  // A missing /proc file reads as empty text, which leaves its map empty.
  const auto counters = ParseNetDev(ReadSmallHostFile(paths.proc / "net" / "dev").value_or(""));
  const auto gateways = ParseDefaultGateways(ReadSmallHostFile(paths.proc / "net" / "route").value_or(""));
  std::vector<HostInterface> interfaces;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(paths.net, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path folder = it->path();
    HostInterface item;
    item.name = folder.filename().string();
    const auto index = ReadIntAttribute(folder / "ifindex");
    // Interfaces without a positive index that fits 31 bits are skipped entirely.
    if (!index || *index <= 0 || *index > 0x7FFFFFFF) continue;
    item.index = static_cast<DWORD>(*index);
    item.type = TypeOf(folder);
    item.mtu =
        static_cast<DWORD>(std::clamp<std::int64_t>(ReadIntAttribute(folder / "mtu").value_or(0), 0, 0xFFFFFFFF));
    const std::int64_t mbps = ReadIntAttribute(folder / "speed").value_or(0);
    // The speed file is in Mbit/s. Loopback is fixed at 10,000,000 bit/s. Other speeds are clamped
    // to 0..4294 so that ×1,000,000 fits a DWORD, making a negative speed 0, and anything faster
    // becomes 0xFFFFFFFF.
    item.speed = item.type == MIB_IF_TYPE_LOOPBACK
                     ? 10'000'000
                     : static_cast<DWORD>(std::clamp<std::int64_t>(mbps, 0, 4294) * 1'000'000);
    if (mbps > 4294) item.speed = 0xFFFFFFFFu;
    item.physicalAddress = PhysicalAddressOf(ReadAttribute(folder / "address").value_or(""));
    std::int64_t flags = 0;
    // The flags file is hex after "0x"; without that prefix, flags stay 0 and the interface counts
    // as down.
    if (auto text = ReadAttribute(folder / "flags"); text && text->starts_with("0x")) {
      flags = std::strtoll(text->c_str() + 2, nullptr, 16);
    }
    item.adminUp = (flags & kInterfaceUp) != 0;
    const std::string state = ReadAttribute(folder / "operstate").value_or("unknown");
    const bool carrier = ReadIntAttribute(folder / "carrier").value_or(0) == 1;
    // Admin-down comes first. Then operstate "up", or "unknown" with carrier 1, is operational,
    // and "dormant" is connecting. Anything else is disconnected.
    if (!item.adminUp) {
      item.operStatus = MIB_IF_OPER_STATUS_NON_OPERATIONAL;
    } else if (state == "up" || (state == "unknown" && carrier)) {
      item.operStatus = MIB_IF_OPER_STATUS_OPERATIONAL;
    } else if (state == "dormant") {
      item.operStatus = MIB_IF_OPER_STATUS_CONNECTING;
    } else {
      item.operStatus = MIB_IF_OPER_STATUS_DISCONNECTED;
    }
    if (auto found = counters.find(item.name); found != counters.end()) item.counters = found->second;
    if (auto found = gateways.find(item.name); found != gateways.end()) item.gateway = found->second;
    for (const auto& address : addresses) {
      if (address.interfaceName == item.name) item.addresses.push_back(address);
    }
    // Loopback gets no lease search.
    if (item.type != MIB_IF_TYPE_LOOPBACK) item.lease = LeaseOf(paths, item.name, item.index);
    interfaces.push_back(std::move(item));
  }
  // Directory order is unspecified, so sorting by index gives callers a fixed order.
  std::sort(interfaces.begin(), interfaces.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
  return interfaces;
}

}  // namespace platform
