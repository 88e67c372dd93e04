#pragma once
// The binary layout of a module's resource table, shared by the resource
// compiler that writes it and the platform that reads it. The table is one
// read-only blob exported by every module and program under the C name
// voltora_resource_table; the ELF symbol's size bounds it, so a header that
// lies about its size cannot make a reader leave the blob.
//
// All integers are little-endian; offsets count from the start of the table.
//
//   header   (32 bytes)
//     0  char[4] magic "VRES"
//     4  u16     version (1)
//     6  u16     header size (32)
//     8  u32     table size in bytes
//    12  u32     resource count
//    16  u32     offset of the resource entries
//    20  u32     ordinal count
//    24  u32     offset of the ordinal entries
//    28  u32     reserved, 0
//   resource entry (20 bytes, 4-aligned)
//     0  u32     type: an id below 0x10000, or the offset of a wide name
//     4  u32     name: an id below 0x10000, or the offset of a wide name
//     8  u32     flags: kTypeIsName, kNameIsName
//    12  u32     data offset, a multiple of 4
//    16  u32     data size
//   ordinal entry (8 bytes, 4-aligned)
//     0  u16     ordinal (1..65535)
//     2  u16     reserved, 0
//     4  u32     offset of the narrow export name
//   wide name:   u16 length, length UTF-16 units, u16 0 (2-aligned);
//                resource names are stored upper-cased
//   narrow name: u16 length, length bytes, a 0 byte
//
// Resource data starts 4-aligned so that templates and string blocks can be
// read in place through aligned pointers.

#include <cstdint>

namespace platform::resource_format {

inline constexpr char kMagic[4] = {'V', 'R', 'E', 'S'};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::uint32_t kHeaderSize = 32;
inline constexpr std::uint32_t kEntrySize = 20;
inline constexpr std::uint32_t kOrdinalSize = 8;
inline constexpr std::uint32_t kDataAlignment = 4;
inline constexpr std::uint32_t kTypeIsName = 1;
inline constexpr std::uint32_t kNameIsName = 2;

// The exported symbol that holds the table.
inline constexpr const char* kTableSymbol = "voltora_resource_table";

}  // namespace platform::resource_format
