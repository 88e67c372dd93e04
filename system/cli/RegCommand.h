#pragma once
// `reg`: query, set, delete, export and import registry keys and values.

#include <span>
#include <string>

namespace platform::cli {

int RunReg(std::span<const std::string> args);

}  // namespace platform::cli
