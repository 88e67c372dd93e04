#pragma once
// A history log as rows of timestamped samples, and the three ways they are
// printed. The newest sample carries the file's last-write time and each
// older slot is 15 s earlier; slot 0 of a ring that has not wrapped was never
// written by the banks (their first sample goes to slot 1), so it is a row
// without a value.

#include <platform/Types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contracts/HistoryLog.h"

namespace gaugelet::history {

struct Row {
  std::uint64_t time;                  // FILETIME units, UTC
  std::optional<std::uint32_t> value;  // in the log's unit
};

// The rows, oldest first; nothing when the newest time is too early for the
// oldest sample to have a time (before 1601).
std::optional<std::vector<Row>> RowsOf(const HistoryRing& ring, const HistoryLogFile& log, FILETIME newest);

enum class Format { kTable, kCsv, kJson };

// The whole text to print, ending with a newline.
std::string Render(const std::vector<Row>& rows, const HistoryLogFile& log, Format format);

// A FILETIME as ISO 8601 UTC to the second: "2025-03-15T10:00:00Z".
std::string IsoTime(std::uint64_t time);

}  // namespace gaugelet::history
