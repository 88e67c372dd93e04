#pragma once
// A device root with the test modules copied into \Windows, and the record
// of entry point calls that the Lifecycle modules report to the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Modules.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace platform::testing {

// "Lifecycle.dll attach", in the order the calls came.
std::vector<std::string> TakeModuleCalls();

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Copies a module built beside the tests into the root under device path
  // \<folder>\<as>, keeping its build name when as is empty.
  void Install(const std::string& builtName, const std::string& folder = "Windows", const std::string& as = "");
  // Writes a file with the given content into the root.
  void WriteFile(const std::string& relative, const std::string& content);
  // Loads \Windows\<name>, failing the test when it cannot.
  HMODULE MustLoad(const char16_t* name);

  ScopedDeviceRoot root_;
};

}  // namespace platform::testing
