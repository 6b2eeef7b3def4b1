#include "runtime/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "runtime/cp1252.h"

namespace vermandol {
namespace {

// Number of significant digits the run time keeps before it rounds to the decimals asked for.
constexpr int kPrecision = 18;

std::string PadLeft(std::string text, int width) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// Above 18 integer digits the run time gives up fixed notation for its general one:
// the significant digits without trailing zeros and a bare exponent ("1E20", "1,5E-3").
std::string GeneralNotation(bool negative, std::string digits, int exponent, char separator) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = negative ? "-" : "";
  text += digits[0];
  if (digits.size() > 1) {
    text += separator;
    text.append(digits, 1);
  }
  text += 'E';
  text += std::to_string(exponent);
  return text;
}

std::string Zero(char separator) { return std::string("0") + separator + "0"; }

}  // namespace

std::string FormatFixed31(double value, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  // 18 significant digits, correctly rounded and written the same whatever the C locale.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, kPrecision - 1);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));

  const bool negative = scientific.front() == '-';
  std::string digits;
  std::size_t i = negative ? 1 : 0;
  for (; i < scientific.size() && scientific[i] != 'e'; ++i) {
    if (scientific[i] >= '0' && scientific[i] <= '9') digits += scientific[i];
  }
  const int exponent = std::atoi(std::string(scientific.substr(i + 1)).c_str());
  if (digits.find_first_not_of('0') == std::string::npos) return Zero(decimalSeparator);

  const int integerDigits = exponent + 1;
  if (integerDigits > kPrecision) {
    return GeneralNotation(negative, digits, exponent, decimalSeparator);
  }

  // The value in tenths, as decimal digits, cut after the first decimal and rounded half away
  // from zero on the 18-digit form.
  const int keep = integerDigits + 1;
  std::string tenths;
  bool roundUp = false;
  if (keep >= static_cast<int>(digits.size())) {
    tenths = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
  } else if (keep >= 0) {
    tenths = digits.substr(0, static_cast<std::size_t>(keep));
    roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
  }
  if (roundUp) {
    std::size_t pos = tenths.size();
    while (pos > 0 && tenths[pos - 1] == '9') tenths[--pos] = '0';
    if (pos == 0) {
      tenths.insert(tenths.begin(), '1');
    } else {
      ++tenths[pos - 1];
    }
  }

  const std::size_t firstNonZero = tenths.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return Zero(decimalSeparator);
  tenths.erase(0, std::min(firstNonZero, tenths.size() - 1));
  if (tenths.size() < 2) tenths.insert(tenths.begin(), '0');

  std::string text = negative ? "-" : "";
  text.append(tenths, 0, tenths.size() - 1);
  text += decimalSeparator;
  text += tenths.back();
  return PadLeft(text, 3);
}

std::string FormatIntWidth(std::int32_t value, int width) {
  return PadLeft(std::to_string(value), width);
}

std::string FormatHex(std::uint32_t value, int minDigits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (minDigits > 0 && text.size() < static_cast<std::size_t>(minDigits)) {
    text.insert(0, static_cast<std::size_t>(minDigits) - text.size(), '0');
  }
  return text;
}

std::string ErrorDisplayText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

std::string Win32ErrorMessage(std::uint32_t code, std::string_view systemText) {
  if (code == 0) return Utf8ToCp1252("Une fonction de l'API Win32 a échoué");
  // The code is shown as the signed integer the run time keeps it in.
  return "Erreur Win32.  Code : " + std::to_string(static_cast<std::int32_t>(code)) + ".\n" +
         std::string(systemText);
}

}  // namespace vermandol
