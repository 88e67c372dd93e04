#pragma once
// The data the registry stress workers write, shared by the workers and the
// test that checks their work afterwards.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace registry_test {

inline constexpr const char16_t* kStressKey = u"Software\\Stress";

// The value worker writes once in round: a name no other write uses, so a
// missing or different value afterwards is a lost write.
inline std::u16string OwnValueName(int worker, int round) {
  const std::string name = "w" + std::to_string(worker) + "_" + std::to_string(round);
  return std::u16string(name.begin(), name.end());
}

inline std::vector<std::uint8_t> OwnValueData(int worker, int round) {
  std::vector<std::uint8_t> data(1 + static_cast<std::size_t>((round * 13 + worker * 5) % 300));
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(worker * 37 + round + i);
  return data;
}

// The value every worker overwrites: a header (length, worker, round)
// followed by bytes derived from it, so a read that mixed two writes, or got
// part of one, does not check out.
inline std::vector<std::uint8_t> SharedValueData(int worker, int round) {
  const std::uint32_t header[3] = {static_cast<std::uint32_t>(16 + (round * 97 + worker * 31) % 3000),
                                   static_cast<std::uint32_t>(worker), static_cast<std::uint32_t>(round)};
  std::vector<std::uint8_t> data(sizeof header + header[0]);
  std::memcpy(data.data(), header, sizeof header);
  for (std::size_t i = sizeof header; i < data.size(); ++i) {
    data[i] = static_cast<std::uint8_t>(header[1] * 131 + header[2] * 7 + i);
  }
  return data;
}

// The (worker, round) of a complete shared value, or nullopt for anything else.
inline std::optional<std::pair<int, int>> CheckSharedValue(const std::vector<std::uint8_t>& data) {
  if (data.size() < 12) return std::nullopt;
  std::uint32_t header[3];
  std::memcpy(header, data.data(), sizeof header);
  if (header[1] > 1000 || header[2] > 1000000) return std::nullopt;
  const int worker = static_cast<int>(header[1]);
  const int round = static_cast<int>(header[2]);
  if (data != SharedValueData(worker, round)) return std::nullopt;
  return std::pair(worker, round);
}

}  // namespace registry_test
