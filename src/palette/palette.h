#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history.h"

namespace vermandol {

// The palette files other programs open: GIMP's (also Inkscape's and Krita's), CSS custom
// properties, JSON, plain text, Adobe Swatch Exchange.
enum class PaletteFormat { Gpl, Css, Json, Txt, Ase };

// The format a name stands for ("gpl", "css", "json", "txt", "ase").
std::optional<PaletteFormat> PaletteFormatNamed(std::string_view name);
// The names above, separated by ", ", for messages and the usage text.
std::string PaletteFormatNames();
// The format of a file's extension, in either case (".gpl", ".GPL"); none for another one.
std::optional<PaletteFormat> PaletteFormatOfFile(const std::filesystem::path& file);

// The file's bytes for the entries, in their order (newest first), each colour named by its
// hexadecimal notation:
//   gpl   "GIMP Palette", "Name: Vermandol", "#", then "R G B\t#RRGGBB" a colour
//   css   a :root rule of custom properties --vermandol-1: #RRGGBB; ...
//   json  an array of {"hex", "time", "position": {"x", "y"} or null}, through nlohmann-json
//   txt   one #RRGGBB a line
//   ase   ASEF version 1.0, one RGB colour block a colour (big-endian floats), no groups
// Text formats end their lines in LF.
std::string WritePalette(const std::vector<HistoryEntry>& entries, PaletteFormat format);

}  // namespace vermandol
