/*
 * Checks the conversions between Windows-1252 and UTF-8: all 256 byte values there and back, known
 * pairs both ways, and text that has no equivalent.
 */
#include "runtime/cp1252.h"

#include <gtest/gtest.h>

#include <string>

#include "unit_helpers.h"

namespace vermandol {
namespace {

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // Includes the five bytes to which the code page assigns no character.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, ConvertsBothWays) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "abc"}, {"é", "\xE9"}, {"à", "\xE0"}, {"ÿ", "\xFF"},
      {"€", "\x80"},  {"œ", "\x9C"}, {"Ÿ", "\x9F"}, {"’", "\x92"},
  };
  for (const auto& [utf8, cp1252] : cases) {
    EXPECT_EQ(Utf8ToCp1252(utf8), cp1252) << utf8;
    EXPECT_EQ(Cp1252ToUtf8(cp1252), utf8) << utf8;
  }
}

TEST(Cp1252, ReplacesWhatItCannotHoldByQuestionMarks) {
  // A valid character outside the code page costs one mark, but malformed UTF-8 costs one per bad
  // byte: the surrogate ED A0 80 gives three.
  const std::pair<std::string, std::string> cases[] = {
      {"日本", "??"},
      {"a😀b", "a?b"},
      {"\xC3", "?"},
      {"\xC3(", "?("},
      {"\xC0\xAF", "??"},
      {"\xED\xA0\x80", "???"},
      {"\xF4\x90\x80\x80", "????"},
      {"\x80", "?"},
  };
  for (const auto& [utf8, cp1252] : cases) {
    EXPECT_EQ(Utf8ToCp1252(utf8), cp1252) << test::Show(utf8);
  }
}

}  // namespace
}  // namespace vermandol
