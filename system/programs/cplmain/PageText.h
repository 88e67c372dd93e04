#pragma once
// Text the pages show: sizes, percentages and whole numbers, in the plain
// form the handheld's settings pages use.

#include <cstdint>
#include <string>

namespace platform::cplmain {

// "0 KB", "512 KB", "1.5 MB", "28.0 GB": kilobytes below one megabyte,
// otherwise one decimal in the largest unit that keeps the number below
// 1024.
std::u16string FormatBytes(std::uint64_t bytes);
std::u16string FormatNumber(std::uint64_t value);

}  // namespace platform::cplmain
