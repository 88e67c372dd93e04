// The handheld's IP helper calls over one snapshot of the host's network.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/IpHelper.h"
#include "platform/WideText.h"
#include "sensors/HostNetwork.h"
#include "sensors/HostText.h"

namespace {

using platform::HostInterface;

// Each call takes a fresh snapshot of the current paths and addresses, so two calls can disagree
// if the host changes in between.
std::vector<HostInterface> Interfaces() {
  const auto paths = platform::CurrentHostPaths();
  return platform::ReadHostInterfaces(*paths, platform::HostIpv4Addresses());
}

// GetNumberOfInterfaces and GetIfEntry include loopback interfaces; GetInterfaceInfo and
// GetAdaptersInfo work on this list without them.
std::vector<HostInterface> Adapters() {
  auto all = Interfaces();
  std::erase_if(all, [](const HostInterface& item) { return item.type == MIB_IF_TYPE_LOOPBACK; });
  return all;
}

// Copies text into a fixed narrow field, cut to fit with its terminator.
template <std::size_t N>
void CopyNarrow(char (&field)[N], std::string_view text) {
  // N - 1 leaves room for the terminator, so 20 characters in a char[16] keep 15 plus '\0'.
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// GetAdaptersInfo passes the address itself as the context.
void SetAddress(IP_ADDR_STRING& entry, std::uint32_t address, std::uint32_t mask, DWORD context) {
  CopyNarrow(entry.IpAddress.String, platform::Ipv4Text(address));
  CopyNarrow(entry.IpMask.String, platform::Ipv4Text(mask));
  entry.Context = context;
}

// The size a caller's buffer needs and whether it has it; writes the size
// back when it does not.
bool Fits(PULONG size, std::size_t needed, const void* buffer) {
  // A null buffer always counts as too small, so a caller can pass null to learn the size. The
  // size is written back only on failure, and callers must check that size is not null first.
  if (buffer == nullptr || *size < needed) {
    *size = static_cast<ULONG>(needed);
    return false;
  }
  return true;
}

}  // namespace

DWORD GetNumberOfInterfaces(PDWORD count) {
  if (count == nullptr) return ERROR_INVALID_PARAMETER;
  *count = static_cast<DWORD>(Interfaces().size());
  return NO_ERROR;
}

DWORD GetInterfaceInfo(PIP_INTERFACE_INFO table, PULONG size) {
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  const auto adapters = Adapters();
  // No adapter returns before the size check, so *size is left unchanged.
  if (adapters.empty()) return ERROR_NO_DATA;
  // Never less than sizeof(IP_INTERFACE_INFO), so the memset and the struct's own layout stay
  // within the caller's buffer when only one adapter is listed.
  const std::size_t needed = std::max(
      sizeof(IP_INTERFACE_INFO), offsetof(IP_INTERFACE_INFO, Adapter) + adapters.size() * sizeof(IP_ADAPTER_INDEX_MAP));
  if (!Fits(size, needed, table)) return ERROR_INSUFFICIENT_BUFFER;
  std::memset(table, 0, needed);
  table->NumAdapters = static_cast<LONG>(adapters.size());
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    IP_ADAPTER_INDEX_MAP& map = table->Adapter[i];
    map.Index = adapters[i].index;
    // Converted to UTF-16 and copied into the fixed MAX_ADAPTER_NAME field.
    platform::CopyWide(map.Name, MAX_ADAPTER_NAME, platform::Utf8ToUtf16(adapters[i].name));
  }
  return NO_ERROR;
}

DWORD GetIfEntry(PMIB_IFROW row) {
  if (row == nullptr) return ERROR_INVALID_PARAMETER;
  const auto all = Interfaces();
  // dwIndex is the only input field read. An unknown index returns ERROR_INVALID_DATA with the row
  // untouched.
  const auto found = std::find_if(all.begin(), all.end(), [&](const auto& item) { return item.index == row->dwIndex; });
  if (found == all.end()) return ERROR_INVALID_DATA;
  const HostInterface& item = *found;
  // Saved because the memset below wipes the caller's index.
  const DWORD index = row->dwIndex;
  std::memset(row, 0, sizeof *row);
  platform::CopyWide(row->wszName, MAX_INTERFACE_NAME_LEN, platform::Utf8ToUtf16(item.name));
  row->dwIndex = index;
  row->dwType = item.type;
  row->dwMtu = item.mtu;
  row->dwSpeed = item.speed;
  row->dwPhysAddrLen = static_cast<DWORD>(item.physicalAddress.size());
  std::copy(item.physicalAddress.begin(), item.physicalAddress.end(), row->bPhysAddr);
  row->dwAdminStatus = item.adminUp ? MIB_IF_ADMIN_STATUS_UP : MIB_IF_ADMIN_STATUS_DOWN;
  row->dwOperStatus = item.operStatus;
  // The counters are 64-bit on the host; the handheld's wrap at 2^32, and
  // programs that compute rates from differences expect exactly that.
  const auto& c = item.counters;
  // The low 32 bits are kept, so 4294967396 bytes read as 100.
  const auto wrap = [](std::uint64_t value) { return static_cast<DWORD>(value); };
  row->dwInOctets = wrap(c.rxBytes);
  // Unicast means all received packets minus multicast, and the min keeps the subtraction from
  // underflowing: 100 packets and 30 multicast give 70, while 120 multicast give 0.
  row->dwInUcastPkts = wrap(c.rxPackets - std::min(c.rxMulticast, c.rxPackets));
  row->dwInNUcastPkts = wrap(c.rxMulticast);
  row->dwInDiscards = wrap(c.rxDropped);
  row->dwInErrors = wrap(c.rxErrors);
  row->dwOutOctets = wrap(c.txBytes);
  // Every sent packet counts as unicast; dwOutNUcastPkts stays zero from the memset.
  row->dwOutUcastPkts = wrap(c.txPackets);
  row->dwOutDiscards = wrap(c.txDropped);
  row->dwOutErrors = wrap(c.txErrors);
  const std::string description = std::string(platform::InterfaceKind(item.type)) + " " + item.name;
  // The description (kind, a space, then the name) is cut to MAXLEN_IFDESCR - 1 bytes; the memset
  // left the rest of bDescr zero.
  row->dwDescrLen = static_cast<DWORD>(std::min<std::size_t>(description.size(), MAXLEN_IFDESCR - 1));
  std::memcpy(row->bDescr, description.data(), row->dwDescrLen);
  return NO_ERROR;
}

DWORD GetAdaptersInfo(PIP_ADAPTER_INFO info, PULONG size) {
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  const auto adapters = Adapters();
  if (adapters.empty()) return ERROR_NO_DATA;
  // The adapter records first, then the nodes of every address beyond an
  // adapter's first, all inside the caller's buffer.
  std::size_t extra = 0;
  // Each adapter's first address lives inside its own record, so only the rest need spare nodes.
  // Adapters with 0, 1 and 3 addresses need 2.
  for (const auto& adapter : adapters) extra += adapter.addresses.empty() ? 0 : adapter.addresses.size() - 1;
  const std::size_t needed = adapters.size() * sizeof(IP_ADAPTER_INFO) + extra * sizeof(IP_ADDR_STRING);
  // Too small a buffer gives ERROR_BUFFER_OVERFLOW here, where GetInterfaceInfo returns
  // ERROR_INSUFFICIENT_BUFFER.
  if (!Fits(size, needed, info)) return ERROR_BUFFER_OVERFLOW;
  std::memset(info, 0, needed);
  // Spare nodes start right after the last record and are handed out in order by more++.
  auto* more = reinterpret_cast<IP_ADDR_STRING*>(info + adapters.size());
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    const HostInterface& adapter = adapters[i];
    IP_ADAPTER_INFO& record = info[i];
    // Records are chained in array order, and the last one ends with null.
    record.Next = i + 1 < adapters.size() ? &info[i + 1] : nullptr;
    record.ComboIndex = adapter.index;
    CopyNarrow(record.AdapterName, adapter.name);
    CopyNarrow(record.Description, std::string(platform::InterfaceKind(adapter.type)) + " " + adapter.name);
    record.AddressLength = static_cast<UINT>(adapter.physicalAddress.size());
    std::copy(adapter.physicalAddress.begin(), adapter.physicalAddress.end(), record.Address);
    record.Index = adapter.index;
    record.Type = adapter.type;
    // DHCP counts as enabled only when a lease was found for the interface.
    record.DhcpEnabled = adapter.lease ? 1 : 0;
    // Absent addresses read "0.0.0.0", as the handheld shows them.
    SetAddress(record.IpAddressList, 0, 0, 0);
    IP_ADDR_STRING* last = nullptr;
    for (const auto& address : adapter.addresses) {
      // The first address goes into the record's own list head. Each later one takes the next
      // spare node and is linked from the previous entry.
      IP_ADDR_STRING* entry = last == nullptr ? &record.IpAddressList : more++;
      if (last != nullptr) last->Next = entry;
      SetAddress(*entry, address.address, address.mask, address.address);
      last = entry;
    }
    record.CurrentIpAddress = &record.IpAddressList;
    SetAddress(record.GatewayList, adapter.gateway.value_or(0), 0, 0);
    // Zero when there is no lease or the lease names no server.
    SetAddress(record.DhcpServer, adapter.lease && adapter.lease->server ? *adapter.lease->server : 0, 0, 0);
    SetAddress(record.PrimaryWinsServer, 0, 0, 0);
    SetAddress(record.SecondaryWinsServer, 0, 0, 0);
    // Without a lease, both lease times stay zero from the memset.
    if (adapter.lease) {
      record.LeaseObtained = adapter.lease->obtained;
      record.LeaseExpires = adapter.lease->expires;
    }
  }
  return NO_ERROR;
}

DWORD GetNetworkParams(PFIXED_INFO info, PULONG size) {
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  const auto paths = platform::CurrentHostPaths();
  const platform::ResolverConfig resolver =
      platform::ParseResolvConf(platform::ReadSmallHostFile(paths->resolvConf).value_or(""));
  const std::size_t servers = resolver.nameservers.size();
  // Same layout as GetAdaptersInfo: the first server sits in the struct, and the rest follow it in
  // the buffer.
  const std::size_t needed = sizeof(FIXED_INFO) + (servers > 1 ? servers - 1 : 0) * sizeof(IP_ADDR_STRING);
  if (!Fits(size, needed, info)) return ERROR_BUFFER_OVERFLOW;
  std::memset(info, 0, needed);
  char host[MAX_HOSTNAME_LEN + 4] = {};
  // The four spare bytes and the size - 1 limit keep a final zero even if gethostname truncates
  // the name without terminating it.
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string hostName(host);
  std::string domain = resolver.domain;
  // A host name given with its domain is split, as the handheld keeps them apart.
  if (const std::size_t dot = hostName.find('.'); dot != std::string::npos) {
    // A domain from resolv.conf wins over the host name's domain. "box.lan" with no resolver
    // domain gives host "box" and domain "lan".
    if (domain.empty()) domain = hostName.substr(dot + 1);
    hostName.resize(dot);
  }
  CopyNarrow(info->HostName, hostName);
  CopyNarrow(info->DomainName, domain);
  auto* more = reinterpret_cast<IP_ADDR_STRING*>(info + 1);
  IP_ADDR_STRING* last = nullptr;
  for (const std::uint32_t server : resolver.nameservers) {
    // Chained like the adapter addresses: the list head first, then the spare nodes in order.
    IP_ADDR_STRING* entry = last == nullptr ? &info->DnsServerList : more++;
    if (last != nullptr) last->Next = entry;
    CopyNarrow(entry->IpAddress.String, platform::Ipv4Text(server));
    last = entry;
  }
  // Without servers the list stays zeroed, CurrentDnsServer is null and EnableDns is 0.
  info->CurrentDnsServer = servers > 0 ? &info->DnsServerList : nullptr;
  info->NodeType = HYBRID_NODETYPE;
  info->EnableDns = servers > 0 ? 1 : 0;
  return NO_ERROR;
}
