/*
 * Checks the IP helper calls against a fake host tree. WriteNetwork lays out sysfs folders for
 * loopback, a wired interface and a wireless interface, together with the /proc/net files,
 * resolv.conf and a dhclient lease file. Each test reads them back through the parsers or through
 * the API. The API tests check the buffer protocol as well as the data: a size query, an overflow
 * error that reports the needed size, and linked records that must point inside the caller's
 * buffer.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SensorFixture.h"
#include "platform/IpHelper.h"
#include "platform/WideText.h"
#include "sensors/HostNetwork.h"
#include "sensors/NetFiles.h"

namespace platform {
namespace {

using testing::ScopedHostPaths;

// value() throws on an unparsable address, so a bad constant fails the test at once.
std::uint32_t Ip(const char* text) { return ParseIpv4(text).value(); }

// Loopback, a wired adapter with a DHCP lease and a default route, and a
// wireless one that is still associating.
void WriteNetwork(const ScopedHostPaths& host) {
  struct Interface {
    const char* name;
    const char* index;
    const char* type;
    const char* flags;
    const char* state;
    const char* carrier;
    const char* address;
  } interfaces[] = {{"lo", "1", "772", "0x9", "unknown", "1", "00:00:00:00:00:00"},
                    {"eth0", "2", "1", "0x1003", "up", "1", "52:54:00:12:34:56"},
                    {"wlan0", "3", "1", "0x1003", "dormant", "0", "a0:b1:c2:d3:e4:f5"}};
  // Types 772 and 1 are the kernel's ARPHRD codes for loopback and Ethernet.
  for (const Interface& i : interfaces) {
    const std::string folder = std::string("sys/class/net/") + i.name + "/";
    host.Write(folder + "ifindex", std::string(i.index) + "\n");
    host.Write(folder + "type", std::string(i.type) + "\n");
    host.Write(folder + "flags", std::string(i.flags) + "\n");
    host.Write(folder + "operstate", std::string(i.state) + "\n");
    host.Write(folder + "carrier", std::string(i.carrier) + "\n");
    host.Write(folder + "address", std::string(i.address) + "\n");
    host.Write(folder + "mtu", "1500\n");
  }
  host.Write("sys/class/net/eth0/speed", "1000\n");
  // An empty file creates the wireless subfolder, which is what makes wlan0 read as IEEE 802.11
  // although its type is 1.
  host.Write("sys/class/net/wlan0/wireless/.keep", "");
  // eth0 has received 4294967306 bytes, 10 past 2^32, so 64-bit parsing and 32-bit wrapping can
  // both be seen. wlan0's line is garbage.
  host.Write("proc/net/dev",
             "Inter-|   Receive                                                |  Transmit\n"
             " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls "
             "carrier compressed\n"
             "    lo:  1000      10    0    0    0     0          0         0     1000      10    0    0    0     0 "
             "      0          0\n"
             "  eth0: 4294967306 300 2 3 0 0 0 40 5000 200 1 4 0 0 0 0\n"
             " wlan0: garbage\n");
  // The first eth0 row has destination 0 and flags 0003 (up and gateway), so it is the default
  // route. The second row has no gateway.
  host.Write("proc/net/route",
             "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
             "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
             "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n");
  // There is no domain line, so the search entry supplies the domain, and the IPv6 nameserver is
  // dropped.
  host.Write("etc/resolv.conf",
             "# generated\nsearch lab.example\nnameserver 192.0.2.53\nnameserver ::1\n"
             "nameserver 198.51.100.7\n");
  // Both lease blocks name eth0. The second one, with a 7200 s lease time, is the one that counts.
  host.Write("leases/dhclient.eth0.leases",
             "lease {\n  interface \"eth0\";\n  fixed-address 192.0.2.2;\n  option dhcp-lease-time 3600;\n"
             "  option dhcp-server-identifier 192.0.2.9;\n  expire 4 2026/12/17 10:00:00;\n}\n"
             "lease {\n  interface \"eth0\";\n  option dhcp-server-identifier 192.0.2.1;\n"
             "  option dhcp-lease-time 7200;\n  expire 5 2026/12/18 12:00:00;\n}\n");
}

TEST(NetworkTest, InterfacesComeFromSysfsAndProc) {
  ScopedHostPaths host;
  WriteNetwork(host);
  // The list passed in gives eth0's IPv4 address and mask. The interfaces come out here in ifindex
  // order, loopback first.
  const auto interfaces = ReadHostInterfaces(host.Paths(), {{"eth0", Ip("192.0.2.2"), Ip("255.255.255.0")}});
  ASSERT_EQ(interfaces.size(), 3u);
  EXPECT_EQ(interfaces[0].type, static_cast<DWORD>(MIB_IF_TYPE_LOOPBACK));
  EXPECT_TRUE(interfaces[0].physicalAddress.empty());
  EXPECT_EQ(interfaces[0].operStatus, static_cast<DWORD>(MIB_IF_OPER_STATUS_OPERATIONAL));
  const HostInterface& eth = interfaces[1];
  EXPECT_EQ(eth.type, static_cast<DWORD>(MIB_IF_TYPE_ETHERNET));
  EXPECT_EQ(eth.speed, 1'000'000'000u);
  EXPECT_EQ(eth.physicalAddress, (std::vector<BYTE>{0x52, 0x54, 0x00, 0x12, 0x34, 0x56}));
  EXPECT_EQ(eth.counters.rxBytes, 4294967306u);
  EXPECT_EQ(eth.gateway, Ip("192.0.2.1"));
  ASSERT_TRUE(eth.lease.has_value());
  EXPECT_EQ(eth.lease->server, Ip("192.0.2.1")) << "the last lease of the interface holds";
  EXPECT_EQ(eth.lease->expires, 1797595200);
  // obtained is expires minus the 7200 s lease time.
  EXPECT_EQ(eth.lease->obtained, 1797595200 - 7200);
  const HostInterface& wlan = interfaces[2];
  EXPECT_EQ(wlan.type, static_cast<DWORD>(IF_TYPE_IEEE80211));
  // operstate dormant reads as connecting.
  EXPECT_EQ(wlan.operStatus, static_cast<DWORD>(MIB_IF_OPER_STATUS_CONNECTING));
  EXPECT_EQ(wlan.counters.rxBytes, 0u) << "a garbled line is skipped";
  EXPECT_FALSE(wlan.gateway.has_value());
  EXPECT_FALSE(wlan.lease.has_value());
}

TEST(NetworkTest, IfEntryCountersWrapAtThirtyTwoBits) {
  ScopedHostPaths host;
  WriteNetwork(host);
  MIB_IFROW row{};
  row.dwIndex = 2;
  ASSERT_EQ(GetIfEntry(&row), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(WideView(row.wszName), u"eth0");
  EXPECT_EQ(row.dwIndex, 2u);
  EXPECT_EQ(row.dwMtu, 1500u);
  EXPECT_EQ(row.dwPhysAddrLen, 6u);
  EXPECT_EQ(row.bPhysAddr[5], 0x56);
  EXPECT_EQ(row.dwAdminStatus, static_cast<DWORD>(MIB_IF_ADMIN_STATUS_UP));
  // 4294967306 wraps to 10 in the 32-bit field. Unicast packets are 300 minus the 40 multicast,
  // giving 260.
  EXPECT_EQ(row.dwInOctets, 10u);
  EXPECT_EQ(row.dwInUcastPkts, 260u);
  EXPECT_EQ(row.dwInNUcastPkts, 40u);
  EXPECT_EQ(row.dwInErrors, 2u);
  EXPECT_EQ(row.dwInDiscards, 3u);
  EXPECT_EQ(row.dwOutOctets, 5000u);
  EXPECT_EQ(row.dwOutDiscards, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.bDescr), row.dwDescrLen), "Ethernet adapter eth0");
  row.dwIndex = 99;
  // An index that no interface has gives ERROR_INVALID_DATA.
  EXPECT_EQ(GetIfEntry(&row), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(GetIfEntry(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DWORD count = 0;
  EXPECT_EQ(GetNumberOfInterfaces(&count), static_cast<DWORD>(NO_ERROR));
  // Loopback is counted here, giving 3, while the adapter lists below leave it out.
  EXPECT_EQ(count, 3u);
}

TEST(NetworkTest, InterfaceInfoAsksForItsSize) {
  ScopedHostPaths host;
  WriteNetwork(host);
  ULONG size = 0;
  // A null table asks only for the size: the header plus two index maps, since loopback is
  // excluded.
  ASSERT_EQ(GetInterfaceInfo(nullptr, &size), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, offsetof(IP_INTERFACE_INFO, Adapter) + 2 * sizeof(IP_ADAPTER_INDEX_MAP));
  std::vector<std::byte> buffer(size);
  auto* table = reinterpret_cast<PIP_INTERFACE_INFO>(buffer.data());
  ULONG small = size - 1;
  // One byte short fails and reports the full size again.
  EXPECT_EQ(GetInterfaceInfo(table, &small), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(small, size);
  ASSERT_EQ(GetInterfaceInfo(table, &size), static_cast<DWORD>(NO_ERROR));
  ASSERT_EQ(table->NumAdapters, 2);
  EXPECT_EQ(table->Adapter[0].Index, 2u);
  EXPECT_EQ(WideView(table->Adapter[1].Name), u"wlan0");
  EXPECT_EQ(GetInterfaceInfo(table, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(NetworkTest, AdaptersInfoIsAChainInsideTheBuffer) {
  ScopedHostPaths host;
  WriteNetwork(host);
  ULONG size = sizeof(IP_ADAPTER_INFO);
  std::vector<std::byte> buffer(size);
  // Two adapters never fit in the room of one.
  ASSERT_EQ(GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size),
            static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  // The chain lives inside the buffer, so the needed size covers at least two records.
  ASSERT_GE(size, 2 * sizeof(IP_ADAPTER_INFO));
  // Filled with 0xCD so that bytes the call leaves unwritten differ from zero.
  buffer.assign(size, std::byte{0xCD});
  auto* info = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data());
  ASSERT_EQ(GetAdaptersInfo(info, &size), static_cast<DWORD>(NO_ERROR));
  // True only for a pointer into the caller's buffer; every Next and address link is checked with
  // it.
  const auto inside = [&](const void* p) { return p >= buffer.data() && p < buffer.data() + buffer.size(); };
  EXPECT_STREQ(info->AdapterName, "eth0");
  EXPECT_EQ(info->Index, 2u);
  EXPECT_EQ(info->AddressLength, 6u);
  // DhcpEnabled follows from a lease being found: 1 for eth0 and 0 for wlan0.
  EXPECT_EQ(info->DhcpEnabled, 1u);
  EXPECT_STREQ(info->GatewayList.IpAddress.String, "192.0.2.1");
  EXPECT_STREQ(info->DhcpServer.IpAddress.String, "192.0.2.1");
  EXPECT_EQ(info->LeaseExpires, 1797595200);
  EXPECT_EQ(info->CurrentIpAddress, &info->IpAddressList);
  for (const IP_ADDR_STRING* a = &info->IpAddressList; a != nullptr; a = a->Next) {
    EXPECT_TRUE(inside(a));
    EXPECT_NE(ParseIpv4(a->IpAddress.String), std::nullopt) << a->IpAddress.String;
  }
  ASSERT_NE(info->Next, nullptr);
  ASSERT_TRUE(inside(info->Next));
  const IP_ADAPTER_INFO& wlan = *info->Next;
  EXPECT_STREQ(wlan.AdapterName, "wlan0");
  EXPECT_EQ(wlan.Type, static_cast<UINT>(IF_TYPE_IEEE80211));
  EXPECT_EQ(wlan.DhcpEnabled, 0u);
  // With no gateway, the string is the all-zero address rather than empty.
  EXPECT_STREQ(wlan.GatewayList.IpAddress.String, "0.0.0.0");
  EXPECT_EQ(wlan.Next, nullptr);
  EXPECT_EQ(GetAdaptersInfo(info, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(NetworkTest, OnlyLoopbackMeansNoAdapters) {
  ScopedHostPaths host;
  host.Write("sys/class/net/lo/ifindex", "1\n");
  host.Write("sys/class/net/lo/type", "772\n");
  ULONG size = 0;
  // With only loopback, both calls report ERROR_NO_DATA even for a size query.
  EXPECT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<DWORD>(ERROR_NO_DATA));
  EXPECT_EQ(GetInterfaceInfo(nullptr, &size), static_cast<DWORD>(ERROR_NO_DATA));
}

TEST(NetworkTest, NetworkParamsListTheIpv4NameServers) {
  ScopedHostPaths host;
  WriteNetwork(host);
  ULONG size = 0;
  ASSERT_EQ(GetNetworkParams(nullptr, &size), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  // There are two IPv4 nameservers: the first sits in FIXED_INFO itself, and one extra
  // IP_ADDR_STRING holds the second.
  EXPECT_EQ(size, sizeof(FIXED_INFO) + sizeof(IP_ADDR_STRING));
  std::vector<std::byte> buffer(size);
  auto* info = reinterpret_cast<PFIXED_INFO>(buffer.data());
  ASSERT_EQ(GetNetworkParams(info, &size), static_cast<DWORD>(NO_ERROR));
  EXPECT_STREQ(info->DomainName, "lab.example");
  EXPECT_GT(std::strlen(info->HostName), 0u);
  // HostName holds only the first label, with no dots.
  EXPECT_EQ(std::strchr(info->HostName, '.'), nullptr);
  EXPECT_STREQ(info->DnsServerList.IpAddress.String, "192.0.2.53");
  ASSERT_NE(info->DnsServerList.Next, nullptr);
  EXPECT_STREQ(info->DnsServerList.Next->IpAddress.String, "198.51.100.7");
  EXPECT_EQ(info->DnsServerList.Next->Next, nullptr);
  EXPECT_EQ(info->CurrentDnsServer, &info->DnsServerList);
}

TEST(NetworkTest, KeyValueLeasesAndResolverFallbacks) {
  // For a key=value lease, obtained is the file time given (1000), and expires is 1000 + LIFETIME
  // 600 = 1600.
  auto lease = ParseLease("# systemd\nADDRESS=10.0.0.5\nSERVER_ADDRESS=10.0.0.1\nLIFETIME=600\n", "eth0", 1000);
  ASSERT_TRUE(lease.has_value());
  EXPECT_EQ(lease->server, Ip("10.0.0.1"));
  EXPECT_EQ(lease->obtained, 1000);
  EXPECT_EQ(lease->expires, 1600);
  // A dhclient block for another interface yields no lease, and so does text of neither form.
  EXPECT_FALSE(ParseLease("lease {\n interface \"wlan0\";\n}\n", "eth0", 0).has_value());
  EXPECT_FALSE(ParseLease("nothing here", "eth0", 0).has_value());
  // domain wins over search. An octet above 255 is not an IPv4 address, so no nameserver is kept.
  const ResolverConfig config = ParseResolvConf("domain corp.example\nsearch other.example\nnameserver 300.1.1.1\n");
  EXPECT_EQ(config.domain, "corp.example");
  EXPECT_TRUE(config.nameservers.empty());
}

TEST(NetworkTest, TheRealHostHasItsLoopback) {
  // On the real host, only the loopback interface and its IPv4 address are relied on.
  const auto interfaces = ReadHostInterfaces(HostPaths{}, HostIpv4Addresses());
  const auto loopback = std::find_if(interfaces.begin(), interfaces.end(),
                                     [](const HostInterface& i) { return i.type == MIB_IF_TYPE_LOOPBACK; });
  ASSERT_NE(loopback, interfaces.end());
  MIB_IFROW row{};
  row.dwIndex = loopback->index;
  ASSERT_EQ(GetIfEntry(&row), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(row.dwType, static_cast<DWORD>(MIB_IF_TYPE_LOOPBACK));
  ASSERT_FALSE(loopback->addresses.empty());
  EXPECT_EQ(Ipv4Text(loopback->addresses.front().address), "127.0.0.1");
}

}  // namespace
}  // namespace platform
