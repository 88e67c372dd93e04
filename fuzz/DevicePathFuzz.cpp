// Device paths come from programs and from files the user controls: any
// sequence of UTF-16 units must resolve inside the device root or a card,
// or be refused, and never crash. The first byte picks the use and whether
// the path is also run as a search; the rest is the path in UTF-16LE.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/DevicePath.h"
#include "files/FindSearch.h"
#include "files/NameMatch.h"
#include "files/PathSyntax.h"
#include "root/DeviceRoot.h"

namespace {

std::filesystem::path MakeTemp(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / name).string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// A device root with files, folders, links that point out of it and one
// storage card, made once per process.
class Fixture {
 public:
  Fixture() : root_(MakeTemp("voltora-fuzz-root-XXXXXX")), card_(MakeTemp("voltora-fuzz-card-XXXXXX")) {
    std::ofstream(root_ / "device.ini") << "[storage]\ncard1=" << card_.string() << "\n";
    platform::DeviceRoot::Use(root_);
    std::filesystem::create_directories(root_ / "Temp" / "Sub");
    std::ofstream(root_ / "Windows" / "GG_Battery.bmp") << "bmp";
    std::ofstream(root_ / "Temp" / "Sub" / "a.txt") << "a";
    std::filesystem::create_directory_symlink("/", root_ / "Temp" / "out");
    std::filesystem::create_symlink("/etc/passwd", root_ / "Temp" / "passwd");
    std::filesystem::create_directory_symlink("/etc", card_ / "etc");
    std::ofstream(card_ / "Card.txt") << "card";
    canonicalRoot_ = std::filesystem::canonical(root_);
    canonicalCard_ = std::filesystem::canonical(card_);
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    std::filesystem::remove_all(card_, ec);
  }

  // Whether host lies inside the root or the card, with every link that
  // exists on the way resolved.
  bool Contains(const std::filesystem::path& host) const {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(host, ec);
    if (ec) return false;
    for (const auto& base : {canonicalRoot_, canonicalCard_}) {
      const std::filesystem::path relative = real.lexically_relative(base);
      if (!relative.empty() && *relative.begin() != "..") return true;
    }
    return false;
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path card_;
  std::filesystem::path canonicalRoot_;
  std::filesystem::path canonicalCard_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Fixture fixture;
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::u16string path;
  for (std::size_t i = 1; i + 1 < size; i += 2) path += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

  const platform::PathUse use = (mode & 1) != 0 ? platform::PathUse::Create : platform::PathUse::Existing;
  auto host = platform::HostPathOf(path, use);
  if (host) {
    if (!fixture.Contains(*host)) std::abort();
    // What resolved maps back to a device path that resolves to it again.
    const auto device = platform::DevicePathOf(*host);
    if (!device) std::abort();
    auto again = platform::HostPathOf(*device, use);
    if (!again || *again != *host) std::abort();
  } else if (host.error().message.empty()) {
    std::abort();
  }

  if ((mode & 2) != 0) {
    if (auto search = platform::FindSearch::Start(path)) {
      while (auto entry = (*search)->Next()) {
        if (!platform::IsValidDeviceName(entry->cFileName)) std::abort();
      }
    }
  }
  (void)platform::MatchesPattern(path, path.substr(path.size() / 2));
  return 0;
}
