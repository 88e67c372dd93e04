// Command lines reach the shell from the registry (the button table) and
// from shortcut files the user controls: any sequence of UTF-16 units is
// split into a program and its arguments, or refused, and never crashes.
// What is split is a part of the line: a path that is not empty and
// arguments no longer than the line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kernel/ProgramCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string line;
  for (std::size_t i = 0; i + 1 < size; i += 2) line += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  const auto split = platform::SplitCommandLine(line);
  if (!split) return 0;
  if (split->path.empty()) std::abort();
  if (line.find(split->path) == std::u16string::npos) std::abort();
  if (split->path.size() + split->arguments.size() > line.size()) std::abort();
  return 0;
}
