// What a device path costs to resolve: every path a program gives goes
// through the storage cards of device.ini (an lstat of the file, read again
// only when it changed, and a stat of each card's folder) before its walk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchRoot.h"
#include "files/StorageCards.h"
#include "platform/Files.h"

namespace {

// A root with two cards, one of whose folders is missing.
class CardRoot {
 public:
  CardRoot() : folder_(std::filesystem::temp_directory_path() / "voltora-bench-card"), root_(Config().c_str()) {
    std::filesystem::create_directories(folder_);
  }
  ~CardRoot() { std::filesystem::remove_all(folder_); }

 private:
  std::string Config() const {
    return "[storage]\ncard1=" + folder_.string() + "\ncard2=" + (folder_ / "missing").string() + "\n";
  }
  std::filesystem::path folder_;
  BenchRoot root_;
};

void BM_StorageCards(benchmark::State& state) {
  const CardRoot root;
  for (auto _ : state) benchmark::DoNotOptimize(platform::StorageCards());
}
BENCHMARK(BM_StorageCards);

void BM_GetFileAttributesOfAFolder(benchmark::State& state) {
  const CardRoot root;
  for (auto _ : state) benchmark::DoNotOptimize(GetFileAttributes(u"\\Windows\\Start Menu"));
}
BENCHMARK(BM_GetFileAttributesOfAFolder);

}  // namespace
