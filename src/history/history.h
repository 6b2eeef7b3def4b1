#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colour/colorref.h"
#include "runtime/point.h"

namespace vermandol {

// One captured colour: when, and where on the screen (none for a typed or chosen colour).
struct HistoryEntry {
  ColorRef colour = 0;
  std::chrono::sys_seconds time{};
  std::optional<Point> where;
  friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

// The history keeps the newest captures, this many at most.
inline constexpr std::size_t kHistoryLimit = 100;

// Puts a capture in front of `entries` (newest first) and drops what goes beyond the limit. A
// capture of the colour of the newest entry only gives that entry the capture's time: a cursor
// resting on one colour captures it again and again.
void AddCapture(std::vector<HistoryEntry>& entries, const HistoryEntry& capture);

// "2024-05-01T12:34:56Z": ISO 8601 in UTC, to the second.
std::string FormatUtcTime(std::chrono::sys_seconds time);
// The same notation back, with a year of four digits and every field in its range.
std::optional<std::chrono::sys_seconds> ParseUtcTime(std::string_view text);

// The history file's text: one entry a line ending in LF, newest first, its fields separated
// by one space: the colour in hexadecimal, the time, and the position X,Y when there is one.
//   #0C05C8 2024-05-01T12:34:56Z 100,200
//   #FF8000 2024-05-01T12:30:00Z
std::string FormatHistory(const std::vector<HistoryEntry>& entries);
// The entries of such a text, in its order, at most kHistoryLimit; a line that is no entry is
// skipped, the others kept. A line may end in CR LF, and its fields be separated by several
// spaces or tabs.
std::vector<HistoryEntry> ParseHistory(std::string_view bytes);

}  // namespace vermandol
