#pragma once
// The test images as files of a test device root.

#include <filesystem>
#include <fstream>
#include <string>

#include "ToolkitTestSupport.h"

namespace toolkit_test {

inline std::filesystem::path InputPath(const char* name) {
  return std::filesystem::path(FOUNDATION_TEST_SOURCES) / "inputs" / name;
}

// Copies an input into the root's My Documents folder.
inline void PutInput(const ScopedScreen& screen, const char* input, const char* deviceName) {
  const auto folder = screen.Path() / "My Documents";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(InputPath(input), folder / deviceName, std::filesystem::copy_options::overwrite_existing);
}

// Writes the first count bytes of an input there: a file that starts like
// an image and breaks off.
inline void PutTruncatedInput(const ScopedScreen& screen, const char* input, const char* deviceName,
                              std::size_t count) {
  std::ifstream in(InputPath(input), std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  const auto folder = screen.Path() / "My Documents";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / deviceName, std::ios::binary) << bytes;
}

}  // namespace toolkit_test
