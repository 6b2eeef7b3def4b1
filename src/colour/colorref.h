#pragma once
#include <cstdint>

namespace vermandol {

// A colour laid out 0x00BBGGRR, as the screen, the swatches and the colour dialog use it.
using ColorRef = std::uint32_t;

// What a pixel read returns for a point that has no pixel. windows.h defines the name as a macro
// of the same value: set aside here, the macro cannot rewrite the declaration, whichever header
// comes first.
#pragma push_macro("CLR_INVALID")
#undef CLR_INVALID
inline constexpr ColorRef CLR_INVALID = 0xFFFFFFFFu;
#pragma pop_macro("CLR_INVALID")

// Keeps only the low 8 bits of each channel: 300 gives 44, -1 gives 255.
constexpr ColorRef MakeColorRef(int red, int green, int blue) {
  return static_cast<ColorRef>(red & 0xFF) | (static_cast<ColorRef>(green & 0xFF) << 8) |
         (static_cast<ColorRef>(blue & 0xFF) << 16);
}
constexpr int GetRed(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGreen(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBlue(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

// The colour of a control: a plain ColorRef, or 0x80000000 plus a system colour index.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clMaroon = 0x00000080;
inline constexpr TColor clNavy = 0x00800000;
inline constexpr TColor clSilver = 0x00C0C0C0;
inline constexpr TColor clYellow = 0x0000FFFF;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clWindow = 0x80000005;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clActiveBorder = 0x8000000A;
inline constexpr TColor clBtnFace = 0x8000000F;

constexpr bool IsSystemColor(TColor c) { return (c & 0x80000000u) != 0; }
constexpr int SystemColorIndex(TColor c) { return static_cast<int>(c & 0xFF); }

}  // namespace vermandol
