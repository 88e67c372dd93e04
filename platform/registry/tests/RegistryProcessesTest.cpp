#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "registry/tests/ChildProcess.h"
#include "registry/tests/RegistryTestSupport.h"
#include "registry/tests/StressPattern.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using namespace registry_test;
using platform::testing::ScopedDeviceRoot;

TEST(RegistryProcesses, ConcurrentWritersLoseNothingAndReadersSeeWholeValues) {
  constexpr int kWorkers = 4;
  constexpr int kRounds = 150;
  ScopedDeviceRoot root;
  const auto worker = BuiltProgram("platform/registry/registry_stress_worker");

  std::vector<std::unique_ptr<ChildProcess>> children;
  for (int i = 0; i < kWorkers; ++i) {
    children.push_back(std::make_unique<ChildProcess>(
        worker, std::vector<std::string>{"registry_stress_worker", std::to_string(i), std::to_string(kRounds)},
        std::map<std::string, std::string>{{"VOLTORA_ROOT", root.Path().string()}}));
  }
  for (int i = 0; i < kWorkers; ++i) {
    const ProcessResult result = children[static_cast<std::size_t>(i)]->Wait();
    EXPECT_EQ(result.exitCode, 0) << "worker " << i << ":\n" << result.err;
  }

  Key key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kStressKey, 0, KEY_READ, key.out()), ERROR_SUCCESS);
  int lost = 0;
  for (int w = 0; w < kWorkers; ++w) {
    for (int r = 0; r < kRounds; ++r) {
      DWORD type = 0;
      LONG rc = 0;
      const auto data = Get(key.get(), OwnValueName(w, r).c_str(), &type, &rc);
      if (rc != ERROR_SUCCESS || type != REG_BINARY || data != OwnValueData(w, r)) ++lost;
    }
    Key counter;
    const std::u16string counterKey = u"Worker" + std::u16string(1, static_cast<char16_t>(u'0' + w));
    ASSERT_EQ(RegOpenKeyEx(key.get(), counterKey.c_str(), 0, KEY_READ, counter.out()), ERROR_SUCCESS);
    EXPECT_EQ(Get(counter.get(), u"Count"), Bytes(DWORD{kRounds})) << "worker " << w;
  }
  EXPECT_EQ(lost, 0) << "writes lost out of " << kWorkers * kRounds;
  const auto shared = CheckSharedValue(Get(key.get(), u"Shared"));
  ASSERT_TRUE(shared.has_value());
  EXPECT_EQ(shared->second, kRounds - 1) << "the last write of some worker stays";
}

}  // namespace
