/*
 * Keeps a list of captured colours and turns it into text and back. AddCapture changes the list in
 * memory; FormatHistory writes it out, with FormatUtcTime for the times. ParseHistory cuts the
 * text into lines and gives each to Entry, which passes the fields on to ReadColour, ParseUtcTime
 * and Position. A field that fails makes its whole line fail, and reading goes on with the next
 * line.
 */
#include "history/history.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "colour/notation.h"
#include "colour/read_colour.h"

namespace vermandol {
namespace {

// Two or four digits, written with leading zeros.
std::string Digits(int value, std::size_t width) {
  std::string text = std::to_string(value);
  // Pads without cutting: 7 at width 2 becomes "07", while a number longer than the width stays
  // whole.
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// Exactly `width` decimal digits at `at`; -1 when they are not.
int FixedDigits(std::string_view text, std::size_t at, std::size_t width) {
  // Digits alone can't make a negative value, which leaves -1 free to mean failure.
  if (at + width > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<int> Coordinate(std::string_view text) {
  std::int32_t value = 0;
  if (text.empty() || text.front() == '+') return std::nullopt;
  // A number beyond 32 bits gives an error, and one followed by other characters stops before the
  // end; both are refused. A minus sign is accepted, so -20 is a valid coordinate.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Point> Position(std::string_view text) {
  // Splits at the first comma; in "1,2,3" the second part is "2,3", which Coordinate refuses.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<int> x = Coordinate(text.substr(0, comma));
  const std::optional<int> y = Coordinate(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

// A line edited by hand may hold more blanks than the one written.
std::optional<HistoryEntry> Entry(std::string_view line) {
  constexpr std::string_view kBlanks = " \t";
  std::vector<std::string_view> fields;
  for (std::size_t start = line.find_first_not_of(kBlanks); start != std::string_view::npos;
       start = line.find_first_not_of(kBlanks, start)) {
    // The last field has no blank after it, so the npos of the search is brought down to the
    // line's length; the next search then starts at the end and stops the loop.
    const std::size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
    fields.push_back(line.substr(start, end - start));
    start = end;
  }
  if (fields.size() < 2 || fields.size() > 3) return std::nullopt;
  // Lets through just the form "#" and six characters before ReadColour judges it, so another
  // notation is no entry here.
  if (fields[0].size() != 7 || !fields[0].starts_with('#')) return std::nullopt;
  const std::optional<ColorRef> colour = ReadColour(fields[0]);
  const std::optional<std::chrono::sys_seconds> time = ParseUtcTime(fields[1]);
  if (!colour || !time) return std::nullopt;
  HistoryEntry entry{*colour, *time, std::nullopt};
  if (fields.size() == 3) {
    entry.where = Position(fields[2]);
    // A third field that is no position refuses the line instead of giving an entry without one.
    if (!entry.where) return std::nullopt;
  }
  return entry;
}

}  // namespace

void AddCapture(std::vector<HistoryEntry>& entries, const HistoryEntry& capture) {
  // Compares with the newest entry alone: red, blue, red makes three entries. A repeated colour
  // keeps the position of its first capture.
  if (!entries.empty() && entries.front().colour == capture.colour) {
    entries.front().time = capture.time;
    return;
  }
  entries.insert(entries.begin(), capture);
  // The oldest entries stand at the end, so cutting the tail drops those.
  if (entries.size() > kHistoryLimit) entries.resize(kHistoryLimit);
}

std::string FormatUtcTime(std::chrono::sys_seconds time) {
  using namespace std::chrono;
  // Rounds down, not towards zero, so that the time of day isn't negative before 1970: one second
  // before the epoch is 23:59:59 on 1969-12-31.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<seconds> clock{time - day};
  return Digits(static_cast<int>(date.year()), 4) + "-" +
         Digits(static_cast<int>(static_cast<unsigned>(date.month())), 2) + "-" +
         Digits(static_cast<int>(static_cast<unsigned>(date.day())), 2) + "T" +
         Digits(static_cast<int>(clock.hours().count()), 2) + ":" +
         Digits(static_cast<int>(clock.minutes().count()), 2) + ":" +
         Digits(static_cast<int>(clock.seconds().count()), 2) + "Z";
}

std::optional<std::chrono::sys_seconds> ParseUtcTime(std::string_view text) {
  using namespace std::chrono;
  // YYYY-MM-DDTHH:MM:SSZ
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z')
    return std::nullopt;
  const int y = FixedDigits(text, 0, 4), mo = FixedDigits(text, 5, 2), d = FixedDigits(text, 8, 2);
  const int h = FixedDigits(text, 11, 2), mi = FixedDigits(text, 14, 2),
            s = FixedDigits(text, 17, 2);
  // FixedDigits has checked the digits but not their size; month and day are left to the calendar
  // check below. A second of 60 is refused.
  if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
    return std::nullopt;
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                            day(static_cast<unsigned>(d))};
  // Refuses days the calendar lacks, such as 02-30 or month 00, before the date is converted to a
  // day count.
  if (!date.ok()) return std::nullopt;
  return sys_days(date) + hours(h) + minutes(mi) + seconds(s);
}

std::string FormatHistory(const std::vector<HistoryEntry>& entries) {
  std::string text;
  for (const HistoryEntry& entry : entries) {
    text.append(HexText(entry.colour)).append(" ").append(FormatUtcTime(entry.time));
    if (entry.where)
      text.append(" ")
          .append(std::to_string(entry.where->x))
          .append(",")
          .append(std::to_string(entry.where->y));
    text.append("\n");
  }
  return text;
}

std::vector<HistoryEntry> ParseHistory(std::string_view bytes) {
  std::vector<HistoryEntry> entries;
  // The limit counts accepted entries, so skipped lines take no place in it.
  while (!bytes.empty() && entries.size() < kHistoryLimit) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // Without a final line feed the rest is taken whole; npos + 1 would wrap to 0, remove nothing
    // and repeat the same line.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (const std::optional<HistoryEntry> entry = Entry(line)) entries.push_back(*entry);
  }
  return entries;
}

}  // namespace vermandol
