/*
 * Resolves palette format names and file extensions to a format, and builds a palette file's bytes
 * in memory for the caller to store. WritePalette picks one writer per format; each walks the
 * entries in the order given and shares no state with the others. The text writers join strings,
 * while the swatch writer assembles binary blocks from Put16 and Put32.
 */
#include "palette/palette.h"

#include <bit>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>

#include "colour/notation.h"
#include "runtime/format.h"
#include "runtime/names.h"

namespace vermandol {
namespace {

// Name lookup, the list of names and the extension check all read this table; a new format needs a
// row here and a case in WritePalette.
constexpr NameTable<PaletteFormat, 5> kFormats{{
    {"gpl", PaletteFormat::Gpl},
    {"css", PaletteFormat::Css},
    {"json", PaletteFormat::Json},
    {"txt", PaletteFormat::Txt},
    {"ase", PaletteFormat::Ase},
}};

// Right-aligned in three columns, as GIMP writes its own palettes.
std::string Padded(int channel) { return FormatIntWidth(channel, 3); }

std::string Gpl(const std::vector<HistoryEntry>& entries) {
  std::string text = "GIMP Palette\nName: Vermandol\n#\n";
  for (const HistoryEntry& e : entries)
    text += Padded(GetRed(e.colour)) + " " + Padded(GetGreen(e.colour)) + " " +
            Padded(GetBlue(e.colour)) + "\t" + HexText(e.colour) + "\n";
  return text;
}

std::string Css(const std::vector<HistoryEntry>& entries) {
  std::string text = ":root {\n";
  for (std::size_t i = 0; i < entries.size(); ++i)
    text += "  --vermandol-" + std::to_string(i + 1) + ": " + HexText(entries[i].colour) + ";\n";
  return text + "}\n";
}

std::string Json(const std::vector<HistoryEntry>& entries) {
  // The ordered type keeps keys as inserted (hex, time, position); the plain json type would sort
  // them by name.
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const HistoryEntry& e : entries) {
    nlohmann::ordered_json entry;
    entry["hex"] = HexText(e.colour);
    entry["time"] = FormatUtcTime(e.time);
    // The key is written even without a place, as null, so each object has the same three keys.
    if (e.where)
      entry["position"] = {{"x", e.where->x}, {"y", e.where->y}};
    else
      entry["position"] = nullptr;
    array.push_back(std::move(entry));
  }
  return array.dump(2) + "\n";
}

std::string Txt(const std::vector<HistoryEntry>& entries) {
  std::string text;
  for (const HistoryEntry& e : entries) text += HexText(e.colour) + "\n";
  return text;
}

// High byte first whatever the host's byte order: 0x1234 is written as 0x12, 0x34.
void Put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, static_cast<std::uint16_t>(value >> 16));
  Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
}

// Adobe Swatch Exchange: "ASEF", version 1.0, the number of blocks, then one colour entry
// (0x0001) a colour: its length, its name in UTF-16 with a closing zero (the hexadecimal
// notation is ASCII), the model "RGB ", three floats 0 to 1 and the type 2 ("normal").
std::string Ase(const std::vector<HistoryEntry>& entries) {
  std::string out = "ASEF";
  Put16(out, 1);
  Put16(out, 0);
  // The loop below writes exactly one block an entry, so the entry count is the block count.
  Put32(out, static_cast<std::uint32_t>(entries.size()));
  for (const HistoryEntry& e : entries) {
    const std::string name = HexText(e.colour);
    // Built apart because its length has to be written before its contents.
    std::string block;
    // Counts 16-bit units, the closing zero included: #RRGGBB has 7 characters, so 8 is written
    // and the whole block comes to 2 + 16 + 4 + 12 + 2 = 36 bytes.
    Put16(block, static_cast<std::uint16_t>(name.size() + 1));
    for (const char c : name) Put16(block, static_cast<std::uint8_t>(c));
    Put16(block, 0);
    block += "RGB ";
    for (const int channel : {GetRed(e.colour), GetGreen(e.colour), GetBlue(e.colour)})
      Put32(block, std::bit_cast<std::uint32_t>(static_cast<float>(channel) / 255.0F));
    Put16(block, 2);
    Put16(out, 0x0001);
    // The length covers only what follows it, not the block type or itself.
    Put32(out, static_cast<std::uint32_t>(block.size()));
    out += block;
  }
  return out;
}

}  // namespace

std::optional<PaletteFormat> PaletteFormatNamed(std::string_view name) {
  return ValueNamed(kFormats, name);
}

std::string PaletteFormatNames() { return NamesOf(kFormats); }

std::optional<PaletteFormat> PaletteFormatOfFile(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // Empty without an extension, a lone dot for a name ending in one: neither leaves a name to look
  // up.
  if (extension.size() < 2) return std::nullopt;
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return PaletteFormatNamed(std::string_view(extension).substr(1));
}

std::string WritePalette(const std::vector<HistoryEntry>& entries, PaletteFormat format) {
  switch (format) {
    case PaletteFormat::Gpl:
      return Gpl(entries);
    case PaletteFormat::Css:
      return Css(entries);
    case PaletteFormat::Json:
      return Json(entries);
    case PaletteFormat::Txt:
      return Txt(entries);
    case PaletteFormat::Ase:
      return Ase(entries);
  }
  // Reached only by a value outside the enumeration, which is written as plain text.
  return Txt(entries);
}

}  // namespace vermandol
