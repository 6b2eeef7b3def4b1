/*
 * Checks the palette export in two ways: the bytes from WritePalette must equal stored reference
 * files, and small readers written here, ReadGimpPalette and AseReader, must get the same colours
 * and names back. Both readers return nullopt on input they refuse and otherwise keep the file's
 * order, so results compare by position with Fixture(). A last test covers the choice of a format
 * by name or by file extension.
 */
#include "palette/palette.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "unit_helpers.h"

namespace vermandol {
namespace {

using test::Colour;
using test::ReadBytes;

const std::filesystem::path kData = VERMANDOL_PALETTE_DATA;

// Three captures, newest first: one taken on the screen, one typed, one on a monitor left of
// and above the primary one.
std::vector<HistoryEntry> Fixture() {
  const auto at = [](const char* utc) { return ParseUtcTime(utc).value(); };
  // Order counts, as the tests compare by position. The channels 12, 5 and 200 all differ, so a
  // swap of red and blue shows, which it could not in the grey.
  return {{MakeColorRef(12, 5, 200), at("2024-05-01T12:34:56Z"), Point{100, 200}},
          {MakeColorRef(255, 128, 0), at("2024-05-01T12:30:00Z"), std::nullopt},
          {MakeColorRef(119, 119, 119), at("2024-04-30T08:00:00Z"), Point{-1920, -5}}};
}

std::vector<Colour> FixtureColours() {
  std::vector<Colour> colours;
  for (const HistoryEntry& e : Fixture()) colours.push_back({e.colour});
  return colours;
}

// The comparison is byte for byte, so a change of output needs its reference file changed too. Of
// these formats Txt alone gives no bytes for an empty history.
TEST(Palette, EveryFormatWritesItsReferenceFile) {
  const struct {
    PaletteFormat format;
    const char* file;
  } cases[] = {{PaletteFormat::Gpl, "history.gpl"},
               {PaletteFormat::Css, "history.css"},
               {PaletteFormat::Json, "history.json"},
               {PaletteFormat::Txt, "history.txt"},
               {PaletteFormat::Ase, "history.ase"}};
  for (const auto& c : cases) {
    EXPECT_EQ(WritePalette(Fixture(), c.format), ReadBytes(kData / c.file)) << c.file;
    // An empty history is an empty palette, still a file the other program opens.
    EXPECT_EQ(WritePalette({}, c.format).empty(), c.format == PaletteFormat::Txt) << c.file;
  }
}

// GIMP's palette rules, as its loader applies them: the magic line, then "Name:" and
// "Columns:" lines, comments from '#', and colour lines of three numbers 0 to 255 separated by
// white space, the rest of the line being the colour's name.
struct GimpPalette {
  std::string name;
  std::vector<Colour> colours;
  // One per colour, at the same index; empty where the line has no name.
  std::vector<std::string> names;
};

std::optional<GimpPalette> ReadGimpPalette(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string line;
  if (!std::getline(in, line) || line != "GIMP Palette") return std::nullopt;
  GimpPalette palette;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("Name: ", 0) == 0) {
      palette.name = line.substr(6);
      continue;
    }
    if (line.rfind("Columns: ", 0) == 0) continue;
    int r = -1, g = -1, b = -1, used = 0;
    // %n stores the number of characters read so far and is not counted in sscanf's result, so 3
    // means that all three numbers were read. For "12 5 200 #0C05C8" used is 8, and the name
    // starts at 9.
    if (std::sscanf(line.c_str(), "%d %d %d%n", &r, &g, &b, &used) != 3) return std::nullopt;
    for (const int channel : {r, g, b})
      if (channel < 0 || channel > 255) return std::nullopt;
    palette.colours.push_back({MakeColorRef(r, g, b)});
    const std::size_t name = line.find_first_not_of(" \t", static_cast<std::size_t>(used));
    palette.names.push_back(name == std::string::npos ? "" : line.substr(name));
  }
  return palette;
}

TEST(Palette, GimpsRulesReadTheGplBack) {
  const std::optional<GimpPalette> palette =
      ReadGimpPalette(WritePalette(Fixture(), PaletteFormat::Gpl));
  ASSERT_TRUE(palette.has_value());
  EXPECT_EQ(palette->name, "Vermandol");
  EXPECT_EQ(palette->colours, FixtureColours());
  EXPECT_EQ(palette->names, (std::vector<std::string>{"#0C05C8", "#FF8000", "#777777"}));
}

// Adobe Swatch Exchange as Adobe's applications read it: big-endian throughout, "ASEF", the
// version, the count of blocks, and blocks of a type and a length; a colour entry holds its name
// (UTF-16 code units with a closing zero), its model and its values, and its type.
struct AseSwatch {
  std::u16string name;
  std::string model;
  std::vector<float> values;
  int type = -1;
};

// Reads forward only: Take moves m_at, and U16 and U32 are built on it. Running out of bytes
// clears m_good, which nothing sets again, so Swatches need not check each read.
class AseReader {
 public:
  explicit AseReader(const std::string& bytes) : m_bytes(bytes) {}

  std::optional<std::vector<AseSwatch>> Swatches() {
    // || evaluates left to right, which reads the three fields in file order.
    if (Take(4) != "ASEF" || U16() != 1 || U16() != 0) return std::nullopt;
    const std::uint32_t blocks = U32();
    std::vector<AseSwatch> swatches;
    // Testing m_good ends the loop early when the count promises more blocks than the bytes hold.
    for (std::uint32_t i = 0; i < blocks && m_good; ++i) {
      const std::uint16_t type = U16();
      const std::uint32_t length = U32();
      // The length counts from here: for "#0C05C8" it is 2 for the unit count, 16 for 8 units, 4
      // for the model, 12 for three floats and 2 for the type, 36 in all, and the entry must end
      // exactly there.
      const std::size_t end = m_at + length;
      if (type != 0x0001) return std::nullopt;
      AseSwatch swatch;
      const std::uint16_t units = U16();
      for (std::uint16_t u = 0; u < units; ++u) swatch.name += static_cast<char16_t>(U16());
      // The test for empty comes first because back() on an empty string is undefined.
      if (swatch.name.empty() || swatch.name.back() != u'\0') return std::nullopt;
      swatch.name.pop_back();
      swatch.model = Take(4);
      const int count = swatch.model == "CMYK" ? 4 : swatch.model == "Gray" ? 1 : 3;
      for (int v = 0; v < count; ++v) swatch.values.push_back(std::bit_cast<float>(U32()));
      swatch.type = U16();
      if (m_at != end) return std::nullopt;
      swatches.push_back(swatch);
    }
    // Bytes left over after the last block are refused as well as missing ones.
    if (!m_good || m_at != m_bytes.size()) return std::nullopt;
    return swatches;
  }

 private:
  std::string Take(std::size_t n) {
    if (m_at + n > m_bytes.size()) {
      m_good = false;
      return {};
    }
    m_at += n;
    return m_bytes.substr(m_at - n, n);
  }
  std::uint16_t U16() {
    const std::string two = Take(2);
    if (two.size() != 2) return 0;
    // Through uint8_t because char may be signed: 0xC8 would then widen to a negative int and set
    // the high bits.
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(two[0]) << 8) |
                                      static_cast<std::uint8_t>(two[1]));
  }
  std::uint32_t U32() {
    // Read in its own statement: the operands of | have no fixed order, so two U16 calls in one
    // expression could swap the halves.
    const std::uint32_t high = U16();
    return (high << 16) | U16();
  }

  // A reference, so the string must outlive the reader; what Swatches returns is copied out of it.
  const std::string& m_bytes;
  std::size_t m_at = 0;
  bool m_good = true;
};

TEST(Palette, AnAseParserReadsTheSwatchesBack) {
  const std::string bytes = WritePalette(Fixture(), PaletteFormat::Ase);
  const std::optional<std::vector<AseSwatch>> swatches = AseReader(bytes).Swatches();
  ASSERT_TRUE(swatches.has_value());
  ASSERT_EQ(swatches->size(), 3u);
  const std::u16string names[] = {u"#0C05C8", u"#FF8000", u"#777777"};
  for (std::size_t i = 0; i < 3; ++i) {
    const AseSwatch& s = (*swatches)[i];
    EXPECT_TRUE(s.name == names[i]) << i;
    EXPECT_EQ(s.model, "RGB ");
    EXPECT_EQ(s.type, 2);
    ASSERT_EQ(s.values.size(), 3u);
    const ColorRef colour = Fixture()[i].colour;
    EXPECT_FLOAT_EQ(s.values[0], GetRed(colour) / 255.0F);
    EXPECT_FLOAT_EQ(s.values[1], GetGreen(colour) / 255.0F);
    EXPECT_FLOAT_EQ(s.values[2], GetBlue(colour) / 255.0F);
  }
  EXPECT_EQ(AseReader(WritePalette({}, PaletteFormat::Ase)).Swatches()->size(), 0u);
}

// A format's name must match in lower case, while the case of an extension is ignored. Only the
// last extension counts, and a bare ".gpl" has none.
TEST(Palette, TheFormatComesFromItsNameOrTheFilesExtension) {
  EXPECT_EQ(PaletteFormatNames(), "gpl, css, json, txt, ase");
  EXPECT_EQ(PaletteFormatNamed("ase"), PaletteFormat::Ase);
  EXPECT_EQ(PaletteFormatNamed("GPL"), std::nullopt);
  const struct {
    const char* file;
    std::optional<PaletteFormat> format;
  } cases[] = {
      {"couleurs.gpl", PaletteFormat::Gpl},
      {"/tmp/a.b/Couleurs.GPL", PaletteFormat::Gpl},
      {"theme.css", PaletteFormat::Css},
      {"h.json", PaletteFormat::Json},
      {"h.txt", PaletteFormat::Txt},
      {"swatches.Ase", PaletteFormat::Ase},
      {"image.png", std::nullopt},
      {"gpl", std::nullopt},
      {".gpl", std::nullopt},
      {"palette.", std::nullopt},
      {"palette.gpl.bak", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PaletteFormatOfFile(c.file), c.format) << c.file;
}

}  // namespace
}  // namespace vermandol
