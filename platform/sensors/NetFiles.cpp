/*
 * Parses the host's network text files into plain values: counters from /proc/net/dev, default
 * gateways from /proc/net/route, name servers and domain from resolv.conf, and DHCP leases in
 * either dhclient's block format or a KEY=VALUE format. All the parsers split text with Lines and
 * Fields and skip lines they cannot read rather than failing the whole file. Addresses are kept as
 * inet_pton gives them, in network byte order, and Ipv4Text turns them back into text.
 */
#include "sensors/NetFiles.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdio>

#include "sensors/HostText.h"

namespace platform {
namespace {

// Splits on '\n' only. A trailing newline adds no empty last line, but inner blank lines stay as
// empty views: "a\n\nb\n" gives "a", "", "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Splits on spaces, tabs and carriage returns and drops empty runs: "  eth0:\t12 " gives "eth0:"
// and "12".
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// The whole text must be digits of the base, with no sign, blanks or "0x" prefix; empty text
// fails.
std::optional<std::uint64_t> Unsigned(std::string_view text, int base = 10) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "2026/12/17 10:00:00" (dhclient's UTC time, after the weekday).
std::optional<std::time_t> DhclientTime(const std::vector<std::string_view>& fields) {
  // The fields are "expire", the weekday, the date and the time, so the date and time are fields 2
  // and 3.
  if (fields.size() < 4) return std::nullopt;
  std::tm tm{};
  const std::string text = std::string(fields[2]) + " " + std::string(fields[3]);
  if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                  &tm.tm_sec) != 6) {
    return std::nullopt;
  }
  // struct tm counts years from 1900 and months from 0.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // timegm reads the fields as UTC; its -1 result counts as failure.
  const std::time_t time = ::timegm(&tm);
  if (time == -1) return std::nullopt;
  return time;
}

// Walks each lease block, and the last block in the file whose interface line names the interface
// wins. A block with no closing brace is dropped.
std::optional<DhcpLease> ParseDhclientLease(std::string_view text, std::string_view interfaceName) {
  std::optional<DhcpLease> found;
  DhcpLease current;
  std::uint64_t leaseTime = 0;  // seconds; 0 when not given
  bool inLease = false;
  bool matches = false;
  for (std::string_view line : Lines(text)) {
    line = TrimBlanks(line);
    if (!line.empty() && line.back() == ';') line.remove_suffix(1);
    const auto fields = Fields(line);
    if (fields.empty()) continue;
    // "lease {" starts a block and resets everything gathered for the previous one.
    if (fields[0] == "lease" && fields.size() >= 2 && fields[1] == "{") {
      inLease = true;
      matches = false;
      current = {};
      leaseTime = 0;
    } else if (!inLease) {
      continue;
    } else if (fields[0] == "}") {
      inLease = false;
      if (matches) {
        // Obtained is the expiry minus the lease time: expires 1000000 with a lease time of 3600
        // gives 996400. If either is missing, obtained stays 0.
        if (leaseTime != 0 && current.expires != 0) {
          current.obtained = current.expires - static_cast<std::time_t>(leaseTime);
        }
        found = current;
      }
    } else if (fields[0] == "interface" && fields.size() == 2) {
      // dhclient quotes interface names, so eth0 matches the field "\"eth0\"".
      matches = fields[1] == "\"" + std::string(interfaceName) + "\"";
    } else if (fields[0] == "option" && fields.size() == 3 && fields[1] == "dhcp-server-identifier") {
      current.server = ParseIpv4(fields[2]);
    } else if (fields[0] == "option" && fields.size() == 3 && fields[1] == "dhcp-lease-time") {
      const auto seconds = Unsigned(fields[2]);
      // Lease times beyond 32 bits count as not given.
      leaseTime = seconds && *seconds <= 0xFFFFFFFFu ? *seconds : 0;
    } else if (fields[0] == "expire") {
      // An unreadable expire line gives 0, which also stops obtained from being derived.
      current.expires = DhclientTime(fields).value_or(0);
    }
  }
  return found;
}

// Only an ADDRESS key makes the text a lease. With a LIFETIME, the file's time counts as obtained:
// a file time of 1000 and a LIFETIME of 600 give an expiry of 1600.
std::optional<DhcpLease> ParseKeyValueLease(std::string_view text, std::time_t fileTime) {
  DhcpLease lease;
  bool any = false;
  for (std::string_view line : Lines(text)) {
    line = TrimBlanks(line);
    const std::size_t eq = line.find('=');
    // Blank lines have no '=' and are skipped before front() is read, as are comment lines.
    if (eq == std::string_view::npos || line.front() == '#') continue;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (key == "ADDRESS") any = true;
    if (key == "SERVER_ADDRESS") lease.server = ParseIpv4(value);
    if (key == "LIFETIME") {
      if (auto seconds = Unsigned(value); seconds && *seconds <= 0xFFFFFFFFu) {
        lease.obtained = fileTime;
        lease.expires = fileTime + static_cast<std::time_t>(*seconds);
      }
    }
  }
  if (!any) return std::nullopt;
  return lease;
}

}  // namespace

std::string Ipv4Text(std::uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr in{};
  in.s_addr = address;
  ::inet_ntop(AF_INET, &in, text, sizeof text);
  return text;
}

std::optional<std::uint32_t> ParseIpv4(std::string_view text) {
  // 16 or more characters cannot be a dotted IPv4 address, so such text is rejected before it is
  // copied.
  if (text.size() >= INET_ADDRSTRLEN) return std::nullopt;
  const std::string copy(text);
  in_addr in{};
  if (::inet_pton(AF_INET, copy.c_str(), &in) != 1) return std::nullopt;
  return in.s_addr;
}

// Each line must be a name, a colon and exactly 16 numbers. The table's header lines fail this and
// are skipped.
std::map<std::string, InterfaceCounters> ParseNetDev(std::string_view text) {
  std::map<std::string, InterfaceCounters> counters;
  for (std::string_view line : Lines(text)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = TrimBlanks(line.substr(0, colon));
    const auto fields = Fields(line.substr(colon + 1));
    if (name.empty() || fields.size() != 16) continue;
    std::uint64_t values[16];
    bool good = true;
    for (std::size_t i = 0; i < 16 && good; ++i) {
      const auto value = Unsigned(fields[i]);
      good = value.has_value();
      values[i] = value.value_or(0);
    }
    if (!good) continue;
    // Takes receive bytes, packets, errors and drops (columns 0 to 3), receive multicast (7), and
    // transmit bytes, packets, errors and drops (8 to 11). A repeated name keeps its last line.
    counters[std::string(name)] = {values[0], values[1], values[2],  values[3], values[7],
                                   values[8], values[9], values[10], values[11]};
  }
  return counters;
}

// A default route has destination 0, mask 0, and both the up and gateway flags set: flags 0003
// pass, 0001 do not. The fields are hexadecimal.
std::map<std::string, std::uint32_t> ParseDefaultGateways(std::string_view text) {
  constexpr std::uint64_t kRouteUp = 0x1;
  constexpr std::uint64_t kRouteGateway = 0x2;
  std::map<std::string, std::uint32_t> gateways;
  for (std::string_view line : Lines(text)) {
    const auto fields = Fields(line);
    if (fields.size() < 8) continue;
    const auto destination = Unsigned(fields[1], 16);
    const auto gateway = Unsigned(fields[2], 16);
    const auto flags = Unsigned(fields[3], 16);
    const auto mask = Unsigned(fields[7], 16);
    // A gateway beyond 32 bits is rejected; the other fields only need to parse.
    if (!destination || !gateway || !flags || !mask || *gateway > 0xFFFFFFFFu) continue;
    if (*destination != 0 || *mask != 0 || (*flags & (kRouteUp | kRouteGateway)) != (kRouteUp | kRouteGateway))
      continue;
    // emplace keeps the first default route listed for each interface.
    gateways.emplace(std::string(fields[0]), static_cast<std::uint32_t>(*gateway));
  }
  return gateways;
}

// Name servers keep their file order, and ones inet_pton cannot read as IPv4 are dropped. The last
// domain line wins. The first entry of the first search line is used only when there is no domain
// line.
ResolverConfig ParseResolvConf(std::string_view text) {
  ResolverConfig config;
  std::string search;
  for (std::string_view line : Lines(text)) {
    line = TrimBlanks(line);
    // Comments start with '#' or ';'.
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const auto fields = Fields(line);
    if (fields.size() < 2) continue;
    if (fields[0] == "nameserver") {
      if (auto address = ParseIpv4(fields[1])) config.nameservers.push_back(*address);
    } else if (fields[0] == "domain") {
      config.domain = std::string(fields[1]);
    } else if (fields[0] == "search" && search.empty()) {
      search = std::string(fields[1]);
    }
  }
  if (config.domain.empty()) config.domain = search;
  return config;
}

std::optional<DhcpLease> ParseLease(std::string_view text, std::string_view interfaceName, std::time_t fileTime) {
  // Any "lease {" marks dhclient's format, which filters by interface name. All other text is read
  // as KEY=VALUE and uses the file time instead.
  if (text.find("lease {") != std::string_view::npos) return ParseDhclientLease(text, interfaceName);
  return ParseKeyValueLease(text, fileTime);
}

}  // namespace platform
