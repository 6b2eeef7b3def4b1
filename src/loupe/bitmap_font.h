#pragma once
#include <cstdint>
#include <string_view>

namespace vermandol {

// A small built-in font of 5 x 7 cells for the loupe's texts (the notations, the positions):
// drawn the same by every backend, to the pixel, without a toolkit. Each glyph advances by 6
// cells; a character that has no glyph shows as a hollow box.
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;

// The glyph's rows from the top, bit 4 the leftmost cell; nothing for a character without one.
const std::uint8_t* GlyphRows(char ch);

// The cells a text takes at scale 1: the advances without the last one's spacing.
int TextWidth(std::string_view text);

}  // namespace vermandol
