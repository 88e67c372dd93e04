// The host's /proc and /etc files and DHCP leases are read as outside
// input. The first byte picks the parser; the rest is the file's text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sensors/HostMemory.h"
#include "sensors/NetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 5) {
    case 0:
      if (auto memory = platform::ParseMeminfo(text)) {
        const MEMORYSTATUS status = platform::MemoryStatusOf(*memory, std::uint64_t{2} << 30);
        if (status.dwMemoryLoad > 100 || status.dwAvailPhys > status.dwTotalPhys) std::abort();
        if (status.dwAvailPageFile > status.dwTotalPageFile) std::abort();
      }
      break;
    case 1:
      (void)platform::ParseNetDev(text);
      break;
    case 2:
      (void)platform::ParseDefaultGateways(text);
      break;
    case 3:
      for (const std::uint32_t server : platform::ParseResolvConf(text).nameservers) {
        if (platform::ParseIpv4(platform::Ipv4Text(server)) != server) std::abort();
      }
      break;
    default:
      (void)platform::ParseLease(text, "eth0", 1'700'000'000);
      break;
  }
  return 0;
}
