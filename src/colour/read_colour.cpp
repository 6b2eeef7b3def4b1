/*
 * Turns text into a colour, or into an empty optional when the text fits no accepted notation.
 * ReadColour chooses the reader by a leading '#', a parenthesis or a comma, and takes the rest for
 * bare hexadecimal digits. A function notation is first split by Arguments into views of the
 * caller's text, then read by Rgb, Hsl or Oklch. The small helpers check syntax and range, and
 * each reader passes their empty answer on, so a partly valid text never gives a colour.
 */
#include "colour/read_colour.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "colour/colour_spaces.h"

namespace vermandol {
namespace {

constexpr std::string_view kSpaces = " \t";

// The result is a view into `text` and lives no longer than it. Blanks alone give an empty view.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

// -1 marks a character that is no hexadecimal digit; Hex tests for the sign.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Takes the digits without '#', exactly six of them, so the three-digit short form is refused.
// "C8" gives 12 * 16 + 8 = 200.
std::optional<ColorRef> Hex(std::string_view digits) {
  if (digits.size() != 6) return std::nullopt;
  std::array<int, 3> channels{};
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = HexDigit(digits[2 * i]), low = HexDigit(digits[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = high * 16 + low;
  }
  return MakeColorRef(channels[0], channels[1], channels[2]);
}

// A finite decimal number, the whole text: "12", "0.381", "-30", ".5".
std::optional<double> Number(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  // from_chars reads a dot whatever the locale. The fixed format leaves out exponents: "1e2" stops
  // at the 'e' and is refused because the end was not reached.
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // from_chars also accepts "inf" and "nan", hence the test for a finite value.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// A number with the suffix, which is then required, or without it when `suffix` is empty.
std::optional<double> NumberWith(std::string_view text, std::string_view suffix) {
  // The suffix must touch the number: "40 %" leaves "40 ", which Number refuses. A suffix alone
  // leaves an empty text, refused as well.
  if (!text.ends_with(suffix)) return std::nullopt;
  return Number(text.substr(0, text.size() - suffix.size()));
}

// The range is judged before rounding: 254.6 gives 255, but 255.2 is refused.
std::optional<int> Channel(std::optional<double> value) {
  if (!value || *value < 0 || *value > 255) return std::nullopt;
  return static_cast<int>(std::lround(*value));
}

// "12,5,200", each field possibly padded with spaces, as the window writes it.
std::optional<ColorRef> Decimal(std::string_view text) {
  std::array<int, 3> channels{};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',');
    // A comma must follow the first two fields and not the third: "1,2" fails at its second field,
    // "1,2,3,4" at its third.
    if ((comma == std::string_view::npos) != (i == 2)) return std::nullopt;
    const std::string_view field = Trimmed(text.substr(0, comma));
    // Digits only, so a sign or a decimal point is refused here, while rgb(...) takes 12.4 and
    // rounds it.
    if (field.empty() || field.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    const std::optional<int> channel = Channel(Number(field));
    if (!channel) return std::nullopt;
    channels[i] = *channel;
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  }
  return MakeColorRef(channels[0], channels[1], channels[2]);
}

// The arguments of "name(a b c)", split at spaces and commas; empty for another text.
std::vector<std::string_view> Arguments(std::string_view text, std::string_view name) {
  // Room for the name and both parentheses, which keeps every index below in range.
  if (text.size() < name.size() + 2 || text.back() != ')') return {};
  // Setting bit 0x20 lowers a capital, so "RGB(" matches "rgb(". This needs `name` to be
  // lower-case letters.
  for (std::size_t i = 0; i < name.size(); ++i)
    if ((text[i] | 0x20) != name[i]) return {};
  // The parenthesis must follow the name at once: "rgb (1 2 3)" gives no arguments.
  if (text[name.size()] != '(') return {};
  std::string_view inside = text.substr(name.size() + 1, text.size() - name.size() - 2);
  std::vector<std::string_view> arguments;
  constexpr std::string_view kSeparators = " \t,";
  while (!inside.empty()) {
    // A run of separators counts as one: "12, 5,200" gives three arguments.
    const std::size_t start = inside.find_first_not_of(kSeparators);
    if (start == std::string_view::npos) break;
    inside.remove_prefix(start);
    // The last argument has no separator after it; min turns npos into the remaining length.
    const std::size_t end = std::min(inside.find_first_of(kSeparators), inside.size());
    arguments.push_back(inside.substr(0, end));
    inside.remove_prefix(end);
  }
  return arguments;
}

// Like Hsl and Oklch, it indexes three arguments without a check; ReadColour calls it only with
// exactly three.
std::optional<ColorRef> Rgb(const std::vector<std::string_view>& arguments) {
  std::array<int, 3> channels{};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<int> channel = Channel(Number(arguments[i]));
    if (!channel) return std::nullopt;
    channels[i] = *channel;
  }
  return MakeColorRef(channels[0], channels[1], channels[2]);
}

// "40%" gives 0.4. Without the sign the answer is empty, which lets Oklch try a plain number next.
std::optional<double> Percent(std::string_view text) {
  const std::optional<double> value = NumberWith(text, "%");
  if (!value || *value < 0 || *value > 100) return std::nullopt;
  return *value / 100;
}

// A hue in degrees, with or without "deg", brought into one turn.
std::optional<double> Hue(std::string_view text) {
  std::optional<double> degrees = NumberWith(text, "deg");
  if (!degrees) degrees = Number(text);
  if (!degrees) return std::nullopt;
  // fmod keeps the sign of its input: -30 stays -30 and becomes 330, 750 becomes 30.
  const double turn = std::fmod(*degrees, 360);
  return turn < 0 ? turn + 360 : turn;
}

int Scaled(double unit) { return static_cast<int>(std::lround(std::clamp(unit, 0.0, 1.0) * 255)); }

// CSS Color 4's hsl-to-rgb.
std::optional<ColorRef> Hsl(const std::vector<std::string_view>& arguments) {
  const std::optional<double> hue = Hue(arguments[0]);
  const std::optional<double> saturation = Percent(arguments[1]);
  const std::optional<double> lightness = Percent(arguments[2]);
  if (!hue || !saturation || !lightness) return std::nullopt;
  // The farthest a channel can stand from the lightness; it is 0 for black and white, whatever the
  // hue.
  const double a = *saturation * std::min(*lightness, 1 - *lightness);
  const auto channel = [&](double n) {
    // The wheel has twelve steps of 30 degrees, and n shifts each channel along it. For hsl(0 100%
    // 50%) a is 0.5: red has k = 0 and gives 0.5 + 0.5, so 255; green has k = 8 and gives 0.5 -
    // 0.5, so 0.
    const double k = std::fmod(n + *hue / 30, 12);
    return Scaled(*lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0})));
  };
  return MakeColorRef(channel(0), channel(8), channel(4));
}

std::optional<ColorRef> Oklch(const std::vector<std::string_view>& arguments) {
  // Lightness is taken as "38.1%" or as 0.381. "150%" fails both ways, as Number refuses the sign.
  std::optional<double> lightness = Percent(arguments[0]);
  if (!lightness) lightness = Number(arguments[0]);
  const std::optional<double> chroma = Number(arguments[1]);
  const std::optional<double> hue = Hue(arguments[2]);
  // Chroma has no upper limit here: a colour too vivid for sRGB is clipped channel by channel in
  // EncodedChannel.
  if (!lightness || *lightness < 0 || *lightness > 1 || !chroma || *chroma < 0 || !hue)
    return std::nullopt;
  // Chroma and hue are polar coordinates; Oklab's two axes are their cosine and sine parts.
  const double radians = *hue * std::numbers::pi / 180;
  const LinearRgb rgb =
      FromOklab({*lightness, *chroma * std::cos(radians), *chroma * std::sin(radians)});
  return MakeColorRef(EncodedChannel(rgb.r), EncodedChannel(rgb.g), EncodedChannel(rgb.b));
}

}  // namespace

std::optional<ColorRef> ReadColour(std::string_view text) {
  text = Trimmed(text);
  if (text.starts_with('#')) return Hex(text.substr(1));
  // The parenthesis is looked for before the comma, since a function may hold commas, as in
  // rgb(12,5,200).
  if (text.find('(') == std::string_view::npos) {
    if (text.find(',') != std::string_view::npos) return Decimal(text);
    return Hex(text);
  }
  const struct {
    std::string_view name;
    std::optional<ColorRef> (*read)(const std::vector<std::string_view>&);
  } functions[] = {{"rgb", Rgb}, {"hsl", Hsl}, {"oklch", Oklch}};
  for (const auto& function : functions) {
    const std::vector<std::string_view> arguments = Arguments(text, function.name);
    // Another function's name gives an empty list and the search goes on. The right name with two
    // or four arguments matches no later row either and ends in the empty result.
    if (arguments.size() == 3) return function.read(arguments);
  }
  return std::nullopt;
}

}  // namespace vermandol
