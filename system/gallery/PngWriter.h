#pragma once
// Writes 24-bit pictures as PNG files with libpng.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::gallery {

// rgb holds width * height pixels, three bytes each, rows top down. Returns
// an error sentence, empty on success.
std::string WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace platform::gallery
