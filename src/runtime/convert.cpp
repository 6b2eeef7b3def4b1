#include "runtime/convert.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "runtime/cp1252.h"
#include "runtime/exceptions.h"

namespace vermandol {
namespace {

// The conversion error's message: the text between apostrophes, then `rest`.
[[noreturn]] void ThrowConvertError(std::string_view text, const std::string& rest) {
  std::string message(1, '\'');
  message += text;
  message += rest;
  throw EConvertError(std::move(message));
}

[[noreturn]] void ThrowNotInteger(std::string_view text) {
  static const std::string rest = Utf8ToCp1252("' n'est pas une valeur entière correcte");
  ThrowConvertError(text, rest);
}

[[noreturn]] void ThrowNotFloat(std::string_view text) {
  static const std::string rest =
      Utf8ToCp1252("' n'est pas une valeur en virgule flottante correcte");
  ThrowConvertError(text, rest);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;

  std::size_t prefix = 0;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    prefix = 1;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    prefix = 2;
  }

  if (prefix != 0) {
    i += prefix;
    if (i == n) ThrowNotInteger(text);
    std::uint32_t pattern = 0;
    int significant = 0;
    for (; i < n; ++i) {
      const int digit = HexValue(text[i]);
      if (digit < 0) ThrowNotInteger(text);
      if (significant > 0 || digit != 0) ++significant;
      if (significant > 8) ThrowNotInteger(text);
      pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(pattern);
  }

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == n) ThrowNotInteger(text);
  // Accumulated as a magnitude so that -2147483648 fits while 2147483648 does not.
  const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
  std::uint32_t magnitude = 0;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) ThrowNotInteger(text);
    const auto digit = static_cast<std::uint32_t>(text[i] - '0');
    if (magnitude > (limit - digit) / 10) ThrowNotInteger(text);
    magnitude = magnitude * 10 + digit;
  }
  return negative ? static_cast<std::int32_t>(0u - magnitude)
                  : static_cast<std::int32_t>(magnitude);
}

long double StrToFloat(std::string_view text, char decimalSeparator) {
  std::size_t i = 0;
  std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  // The number is rewritten as "<digits>e<exponent>" without a decimal point, so that the
  // C library's conversion never meets a character whose meaning depends on its locale.
  std::string digits;
  long long exponent = 0;
  bool anyDigit = false;
  for (; i < n && IsDigit(text[i]); ++i) {
    anyDigit = true;
    if (!digits.empty() || text[i] != '0') digits.push_back(text[i]);
  }
  if (i < n && text[i] == decimalSeparator) {
    for (++i; i < n && IsDigit(text[i]); ++i) {
      anyDigit = true;
      if (!digits.empty() || text[i] != '0') digits.push_back(text[i]);
      // A fraction digit shifts the value; leading fraction zeros too.
      --exponent;
    }
  }
  if (!anyDigit) ThrowNotFloat(text);

  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    if (i == n || !IsDigit(text[i])) ThrowNotFloat(text);
    // Beyond this size every non-zero mantissa of a sane length overflows or underflows
    // anyway; saturating keeps the sum below from overflowing.
    constexpr long long kExponentCap = 1000000000LL;
    long long written = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
      if (written < kExponentCap) written = written * 10 + (text[i] - '0');
    }
    exponent += exponentNegative ? -written : written;
  }
  if (i != n) ThrowNotFloat(text);

  if (digits.empty()) return negative ? -0.0L : 0.0L;

  const std::string normalized = digits + "e" + std::to_string(exponent);
  long double value = std::strtold(normalized.c_str(), nullptr);
  if (std::isinf(value)) ThrowNotFloat(text);
  // ERANGE with a finite result is an underflow: the value is as near zero as the type goes.
  return negative ? -value : value;
}

std::int32_t RoundHalfEven(long double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0L) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0L) return std::numeric_limits<std::int32_t>::min();
  const long double below = std::floor(value);
  const long double fraction = value - below;
  long double rounded = below;
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(below, 2.0L) != 0)) rounded = below + 1;
  return static_cast<std::int32_t>(rounded);
}

}  // namespace vermandol
