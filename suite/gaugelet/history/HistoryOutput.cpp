/*
 * Turns a parsed history ring into timestamped rows and prints them as a table, CSV or JSON.
 * RowsOf walks the ring oldest first through SlotOf. It stamps the newest row with the file's
 * last-write time and each earlier row one slot earlier, and multiplies each byte sample by the
 * log's scale. Render then picks one of three private formatters, each of which formats every
 * row's time with IsoTime. A row without a value prints as a bare time in the table, an empty
 * field in CSV and null in JSON.
 */
#include "HistoryOutput.h"

#include <platform/Clock.h>

#include <cstdio>
#include <nlohmann/json.hpp>

namespace gaugelet::history {
namespace {

// FILETIME counts 100 ns units, 10,000 to the millisecond, so a 15 s slot is 150,000,000 units.
constexpr std::uint64_t kUnitsPerSlot = static_cast<std::uint64_t>(kHistorySlotMs) * 10'000;

std::string ValueText(const Row& row) { return row.value ? std::to_string(*row.value) : std::string(); }

std::string Table(const std::vector<Row>& rows, const HistoryLogFile& log) {
  // snprintf truncates a line that does not fit rather than overrunning the buffer; the time
  // column is padded to 22 characters.
  char line[96];
  std::snprintf(line, sizeof line, "%-22s%s (%s)\n", "time", log.name, log.unit);
  std::string text = line;
  for (const Row& row : rows) {
    if (row.value) {
      std::snprintf(line, sizeof line, "%-22s%u\n", IsoTime(row.time).c_str(), *row.value);
    } else {
      std::snprintf(line, sizeof line, "%s\n", IsoTime(row.time).c_str());
    }
    text += line;
  }
  return text;
}

std::string Csv(const std::vector<Row>& rows, const HistoryLogFile& log) {
  std::string text = std::string("time,") + log.name + "_" + log.unit + "\n";
  for (const Row& row : rows) text += IsoTime(row.time) + "," + ValueText(row) + "\n";
  return text;
}

// One object a line, so that the array reads and diffs well.
std::string Json(const std::vector<Row>& rows) {
  std::string text = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const nlohmann::json object = {{"time", IsoTime(rows[i].time)},
                                   {"value", rows[i].value ? nlohmann::json(*rows[i].value) : nlohmann::json()}};
    // The first object follows the bracket without a comma. An empty list prints "[]" and a
    // newline, so the text still ends with one.
    text += (i == 0 ? "\n  " : ",\n  ") + object.dump();
  }
  return text + (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace

std::optional<std::vector<Row>> RowsOf(const HistoryRing& ring, const HistoryLogFile& log, FILETIME newest) {
  // Joins the two 32-bit halves into one count of 100 ns units.
  const std::uint64_t last = static_cast<std::uint64_t>(newest.dwHighDateTime) << 32 | newest.dwLowDateTime;
  const int count = ring.Count();
  // Example: count 4 with the newest at 10:00:00 gives a span of 45 s, so the rows fall at
  // 09:59:15, 09:59:30, 09:59:45 and 10:00:00.
  const std::uint64_t span = static_cast<std::uint64_t>(count - 1) * kUnitsPerSlot;
  // Keeps last - span from wrapping below zero in the unsigned arithmetic.
  if (last < span) return std::nullopt;
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    const int slot = ring.SlotOf(n);
    Row row{last - span + static_cast<std::uint64_t>(n) * kUnitsPerSlot, std::nullopt};
    // Only slot 0 of a ring that has not wrapped stays empty; once wrapped, slot 0 holds a real
    // sample.
    if (ring.wrapped != 0 || slot != 0) {
      // Both operands are 32-bit, so a byte sample times the scale gives the value in the log's
      // unit. In the tests, a download sample of 100 prints as 400000.
      row.value = static_cast<std::uint32_t>(ring.samples[static_cast<std::size_t>(slot)]) *
                  static_cast<std::uint32_t>(log.scale);
    }
    rows.push_back(row);
  }
  return rows;
}

std::string Render(const std::vector<Row>& rows, const HistoryLogFile& log, Format format) {
  switch (format) {
    case Format::kCsv:
      return Csv(rows, log);
    case Format::kJson:
      return Json(rows);
    case Format::kTable:
      break;
  }
  // kTable breaks out of the switch, so Table is also what any value outside the enum gets.
  return Table(rows, log);
}

std::string IsoTime(std::uint64_t time) {
  // Splits the count back into the low and high halves of a FILETIME.
  const FILETIME file{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
  SYSTEMTIME utc{};
  // Prints "?" for a time that FileTimeToSystemTime refuses.
  if (!FileTimeToSystemTime(&file, &utc)) return "?";
  char text[48];  // room for any WORD the fields could hold
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", unsigned{utc.wYear}, unsigned{utc.wMonth},
                unsigned{utc.wDay}, unsigned{utc.wHour}, unsigned{utc.wMinute}, unsigned{utc.wSecond});
  return text;
}

}  // namespace gaugelet::history
