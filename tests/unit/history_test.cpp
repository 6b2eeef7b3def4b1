/*
 * Covers the history in memory and its text form, without touching a file. AddCapture keeps a list
 * with the newest entry first, merges a repeat of the front entry and cuts the list at
 * kHistoryLimit. FormatHistory writes that list one line an entry, and ParseHistory reads it back
 * in the same order, passing over lines it cannot understand. Both rest on a strict UTC time
 * notation, which has its own tests.
 */
#include "history/history.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "colour/notation.h"

namespace vermandol {

// Failures show an entry as its line of the history file.
void PrintTo(const HistoryEntry& entry, std::ostream* out) { *out << FormatHistory({entry}); }

namespace {

using std::chrono::sys_seconds;

// A mistyped time throws from value() and fails the test, instead of passing on as a wrong time.
sys_seconds At(const char* utc) { return ParseUtcTime(utc).value(); }

HistoryEntry Entry(ColorRef colour, const char* utc, std::optional<Point> where = std::nullopt) {
  return {colour, At(utc), where};
}

// Written with red in the lowest byte: kOrange, 0x000080FF, is #FF8000 in the file.
constexpr ColorRef kBlue = 0x00C8050C, kOrange = 0x000080FF, kGrey = 0x00777777;

TEST(History, AddCaptureKeepsTheNewestFirstAndRefreshesARepeatOfTheNewest) {
  const HistoryEntry blue = Entry(kBlue, "2024-05-01T12:00:00Z", Point{100, 200});
  const HistoryEntry orange = Entry(kOrange, "2024-05-01T12:01:00Z");
  const struct {
    const char* name;
    std::vector<HistoryEntry> before;
    HistoryEntry capture;
    std::vector<HistoryEntry> after;
  } cases[] = {
      {"into an empty history", {}, blue, {blue}},
      {"a new colour goes in front", {blue}, orange, {orange, blue}},
      // Only the time: the entry keeps where it was first taken.
      {"a repeat of the newest refreshes its time",
       {blue, orange},
       Entry(kBlue, "2024-05-01T12:05:00Z", Point{7, 8}),
       {Entry(kBlue, "2024-05-01T12:05:00Z", Point{100, 200}), orange}},
      {"a repeat of an older one is a new entry",
       {orange, blue},
       Entry(kBlue, "2024-05-01T12:05:00Z"),
       {Entry(kBlue, "2024-05-01T12:05:00Z"), orange, blue}},
      {"a typed colour has no position",
       {blue},
       Entry(kGrey, "2024-05-01T12:06:00Z"),
       {Entry(kGrey, "2024-05-01T12:06:00Z"), blue}},
  };
  for (const auto& c : cases) {
    // AddCapture changes the list in place, so each row works on a copy of its start.
    std::vector<HistoryEntry> entries = c.before;
    AddCapture(entries, c.capture);
    EXPECT_EQ(entries, c.after) << c.name;
  }
}

TEST(History, KeepsTheHundredNewest) {
  std::vector<HistoryEntry> entries;
  // The colours 0 to 149 all differ, so no capture counts as a repeat. The hundred that stay are
  // 149 down to 50.
  for (int i = 0; i < 150; ++i)
    AddCapture(entries, {static_cast<ColorRef>(i),
                         At("2024-05-01T12:00:00Z") + std::chrono::seconds(i), std::nullopt});
  // Stops on a wrong size, since front() and back() must not be called on an empty list.
  ASSERT_EQ(entries.size(), kHistoryLimit);
  EXPECT_EQ(entries.front().colour, 149u);
  EXPECT_EQ(entries.back().colour, 50u);
  // A repeat of the newest in a full history drops nothing.
  AddCapture(entries, {149u, At("2025-01-01T00:00:00Z"), std::nullopt});
  // The list was full and a repeat adds no entry, so colour 50 is still last. An add that cut the
  // list before looking for a repeat would lose it.
  EXPECT_EQ(entries.size(), kHistoryLimit);
  EXPECT_EQ(entries.back().colour, 50u);
}

TEST(History, WritesAndReadsTimesInUtc) {
  // The rows take in the epoch, a leap day in a year divisible by 400, and the last second that a
  // four-digit year can hold.
  const struct {
    long long seconds;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {951868799, "2000-02-29T23:59:59Z"},
      {1714566896, "2024-05-01T12:34:56Z"},
      {253402300799, "9999-12-31T23:59:59Z"},
  };
  // Each row is checked in both directions, so writing and reading cannot drift apart.
  for (const auto& c : cases) {
    const sys_seconds time{std::chrono::seconds(c.seconds)};
    EXPECT_EQ(FormatUtcTime(time), c.text);
    EXPECT_EQ(ParseUtcTime(c.text), time) << c.text;
  }
  // The notation has one fixed shape. Refused are days and months that do not exist, such as 29
  // February 2023, hour 24, minute or second 60, a small z, a missing or different zone, and short
  // fields. "+024" has the width of a year but is not four digits.
  const char* const refused[] = {
      "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z",
      "2024-00-10T00:00:00Z", "2024-05-01T24:00:00Z",
      "2024-05-01T12:60:00Z", "2024-05-01T12:00:60Z",
      "2024-05-01T12:00:00z", "2024-05-01T12:00:00",
      "2024-05-01 12:00:00Z", "2024-05-01T12:00:00+01:00",
      "24-05-01T12:00:00Z",   "2024-5-01T12:00:00Z",
      "+024-05-01T12:00:00Z", "",
  };
  for (const char* text : refused) EXPECT_EQ(ParseUtcTime(text), std::nullopt) << text;
}

TEST(History, TheFileHasOneReadableLineAnEntry) {
  // The third position is negative, as on a monitor to the left of and above the origin, so both
  // signs have to survive the round trip.
  const std::vector<HistoryEntry> entries = {
      Entry(kBlue, "2024-05-01T12:34:56Z", Point{100, 200}),
      Entry(kOrange, "2024-05-01T12:30:00Z"),
      Entry(kGrey, "2024-04-30T08:00:00Z", Point{-1920, -5}),
  };
  const std::string text =
      "#0C05C8 2024-05-01T12:34:56Z 100,200\n"
      "#FF8000 2024-05-01T12:30:00Z\n"
      "#777777 2024-04-30T08:00:00Z -1920,-5\n";
  EXPECT_EQ(FormatHistory(entries), text);
  EXPECT_EQ(ParseHistory(text), entries);
  EXPECT_EQ(FormatHistory({}), "");
}

TEST(History, ADamagedLineIsSkippedAndTheRestKept) {
  // Each bad line breaks one part: a missing time, a third or absent coordinate, a blank for the
  // comma, a number beyond 32 bits, or a colour that is not # and six hex digits. A bad position
  // drops the whole line rather than leaving an entry without one. The last line has no line end
  // and still counts.
  const std::string text =
      "#0C05C8 2024-05-01T12:34:56Z 100,200\n"
      "\n"
      "#0C05C8\n"
      "#0C05C8 2024-05-01T12:34:56Z 100,200,3\n"
      "#0C05C8 2024-05-01T12:34:56Z 100,\n"
      "#0C05C8 2024-05-01T12:34:56Z 1 2\n"
      "#0C05C8 2024-05-01T12:34:56Z 99999999999,0\n"
      "0C05C8 2024-05-01T12:34:56Z\n"
      "#0C05C 2024-05-01T12:34:56Z\n"
      "rgb(1 2 3) 2024-05-01T12:34:56Z\n"
      "#0C05C8 yesterday\n"
      // Blanks added by hand, and a Windows line end.
      " #FF8000 \t 2024-05-01T12:30:00Z \r\n"
      "\xff\xfe\x01 garbage\n"
      "#777777 2024-04-30T08:00:00Z -1920,-5";
  // The entries that survive keep their order, and the one with added blanks reads like a line the
  // program wrote.
  EXPECT_EQ(ParseHistory(text), (std::vector<HistoryEntry>{
                                    Entry(kBlue, "2024-05-01T12:34:56Z", Point{100, 200}),
                                    Entry(kOrange, "2024-05-01T12:30:00Z"),
                                    Entry(kGrey, "2024-04-30T08:00:00Z", Point{-1920, -5}),
                                }));
}

TEST(History, ReadsTheHundredFirstEntriesOfALongerFile) {
  std::string text;
  for (int i = 0; i < 150; ++i)
    text += HexText(static_cast<ColorRef>(i)) + " 2024-05-01T12:00:00Z\n";
  // The newest stand first in the file, so reading stops at the front hundred, colours 0 to 99,
  // and leaves the older rest. The times are all equal here: order in the file decides, not time.
  const std::vector<HistoryEntry> entries = ParseHistory(text);
  ASSERT_EQ(entries.size(), kHistoryLimit);
  EXPECT_EQ(entries.back().colour, 99u);
}

}  // namespace
}  // namespace vermandol
