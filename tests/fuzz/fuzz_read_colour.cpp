#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "colour/formats.h"
#include "colour/read_colour.h"

// The reader of every notation: a colour it finds has no bits beyond its channels, and reads back
// from its hexadecimal and decimal notations as itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<vermandol::ColorRef> colour = vermandol::ReadColour(text);
  if (!colour) return 0;
  if ((*colour & 0xFF000000u) != 0) std::abort();
  for (const auto format : {vermandol::ColourFormat::Hex, vermandol::ColourFormat::Css})
    if (vermandol::ReadColour(vermandol::FormatColour(*colour, format)) != colour) std::abort();
  // The notations that keep less than every bit still read as some colour.
  for (const auto format : {vermandol::ColourFormat::Hsl, vermandol::ColourFormat::Oklch})
    if (!vermandol::ReadColour(vermandol::FormatColour(*colour, format))) std::abort();
  return 0;
}
