/*
 * Reads colours back from their decimal and hexadecimal notations. Decimal text is cut into fields
 * by ExtractField, hexadecimal text at fixed positions; StrToInt converts each part and
 * MakeColorRef joins the three channels.
 */
#include "colour/parse.h"

#include "runtime/convert.h"
#include "runtime/exceptions.h"

namespace vermandol {
namespace {

// Marks a separator that has been passed, so that the next search finds the following one.
constexpr char kMarker = '"';

// 1-based position of the first `c` in `text`, 0 when there is none.
std::size_t Pos(char c, const std::string& text) {
  const std::size_t found = text.find(c);
  return found == std::string::npos ? 0 : found + 1;
}

}  // namespace

std::string TrimTrailingSpaces(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string TrimLeadingSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

// Walks from separator to separator, overwriting each one passed. For field 2 of "12,5,200" the
// work text is ",12,5,200,"; the second round ends with p = 4 and q = 6, which enclose "5".
std::string ExtractField(std::string_view text, std::uint8_t index, char separator) {
  std::string work;
  if (separator == ' ') {
    // Every run of spaces becomes one space.
    work.reserve(text.size());
    for (const char c : text) {
      if (c != ' ' || work.empty() || work.back() != ' ') work += c;
    }
  } else {
    work = text;
  }
  if (work.empty()) return {};
  // Framing the text lets the first and last fields be found like the others, between two
  // separators.
  if (work.front() != separator) work.insert(work.begin(), separator);
  if (work.back() != separator) work += separator;

  std::size_t p = 0;
  std::size_t q = 0;
  for (int i = 0; i < index; ++i) {
    p = Pos(separator, work);
    if (p != 0) work[p - 1] = kMarker;
    q = Pos(separator, work);
  }
  // Past the last field no closing separator is left, so q is 0; index 0 leaves both at 0.
  if (q <= p) return {};
  const std::string field = work.substr(p, q - p - 1);
  return TrimLeadingSpaces(TrimTrailingSpaces(field));
}

ColorRef ParseRgbText(std::string_view text) {
  if (text.empty() || text.front() == '#') return 0;
  const std::int32_t red = StrToInt(ExtractField(text, 1, ','));
  const std::int32_t green = StrToInt(ExtractField(text, 2, ','));
  const std::int32_t blue = StrToInt(ExtractField(text, 3, ','));
  return MakeColorRef(red, green, blue);
}

ColorRef ParseHexText(std::string_view text) {
  // The length is tested first, so front() and the fixed offsets below stay within the text.
  if (text.size() != 7 || text.front() != '#') {
    throw Exception("Format de couleur invalide. Format: \"#RRGGBB\".");
  }
  const std::string dollar = "$";
  // The dollar prefix makes StrToInt read hexadecimal: "$0C" gives 12.
  const std::int32_t red = StrToInt(dollar + std::string(text.substr(1, 2)));
  const std::int32_t green = StrToInt(dollar + std::string(text.substr(3, 2)));
  const std::int32_t blue = StrToInt(dollar + std::string(text.substr(5, 2)));
  return MakeColorRef(red, green, blue);
}

}  // namespace vermandol
