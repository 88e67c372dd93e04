/*
 * Writes bytes to a sibling file named with a ".part" suffix and renames it over the target, so
 * the target name only ever receives a fully written file; on any failure the partial file is
 * removed and the Problem names the folder or file.
 */
#include "OutputFile.h"

#include <fstream>
#include <system_error>

namespace art {

Result<void> WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return Problem{path.parent_path().string(), 0, "cannot make the folder: " + error.message()};

  std::filesystem::path partial = path;
  partial += ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checking the stream after close also catches a write that failed only when flushed.
    if (!out) {
      std::filesystem::remove(partial, error);
      return Problem{partial.string(), 0, "cannot write the file"};
    }
  }
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::filesystem::remove(partial, error);
    return Problem{path.string(), 0, "cannot replace the file: " + error.message()};
  }
  return {};
}

}  // namespace art
