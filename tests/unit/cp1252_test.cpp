#include "runtime/cp1252.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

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

// The characters of the bytes 0x80 to 0x9F, as Windows-1252 assigns them; the five it leaves
// undefined are the C1 controls of the same value, as Windows converts them.
constexpr std::u16string_view kHighCharacters =
    u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021"   // € (81) ‚ ƒ „ … † ‡
    u"\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"   // ˆ ‰ Š ‹ Œ (8D) Ž (8F)
    u"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"   // (90) ‘ ’ “ ” • – —
    u"\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";  // ˜ ™ š › œ (9D) ž Ÿ
static_assert(kHighCharacters.size() == 32);

TEST(Cp1252, EveryByteIsOneUtf16CodeUnit) {
  std::string all;
  std::u16string characters;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
    characters += b >= 0x80 && b < 0xA0 ? kHighCharacters[b - 0x80] : static_cast<char16_t>(b);
  }
  EXPECT_EQ(Cp1252ToUtf16(all), characters);
  EXPECT_EQ(Utf16ToCp1252(characters), all);
}

TEST(Cp1252, Utf16ThatItCannotHoldBecomesQuestionMarks) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"\u0439\u0446", "??"},   // Cyrillic
      {u"a\U0001F600b", "a?b"},  // a pair: one character
      {u"\xD800", "?"},          // a high surrogate alone, at the end
      {u"\xD800x", "?x"},        // and before another character
      {u"\xDC00\xD800", "??"},   // a low surrogate before a high one: no pair
      {u"r\u00E9cup\u00E9r\u00E9e",
       "r\xE9"
       "cup\xE9r\xE9"
       "e"},  // what it can hold
  };
  for (const auto& [utf16, cp1252] : cases) {
    EXPECT_EQ(Utf16ToCp1252(utf16), cp1252) << test::Show(cp1252);
  }
}

}  // namespace
}  // namespace vermandol
