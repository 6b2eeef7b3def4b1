/*
 * Checks ParseCommandLine with tables: a row pairs an argument list with the fields, or the error
 * text, that parsing it must give. The first three tests hold accepted lines, split by the options
 * they look at; the last holds refused ones. For an accepted row the error must be empty before
 * any field is compared. The lists begin with the first real argument, with no program name in
 * front. A new option needs rows on both sides: what it sets, and how it fails when repeated,
 * malformed or combined with options it excludes.
 */
#include "command_line/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vermandol {
namespace {

using Action = CommandLine::Action;
using Arguments = std::vector<std::string>;

// Every row spells out all the fields, the untouched ones too, so an option that disturbs a field
// not its own is caught. The empty list fixes the defaults: Window, point 0,0, Hex, no copy,
// nothing for the toolkit.
TEST(CommandLine, ReadsEveryOption) {
  // Rows are filled by position. A field inserted in the middle shifts the values behind it in
  // every row, and two neighbours of one type, such as x and y, can be swapped without a compile
  // error.
  const struct {
    Arguments arguments;
    Action action;
    // Zero in rows without --at. The whole 32-bit range must get through: 2147483647 and
    // -2147483648 are accepted here, while 2147483648, one more than the top, is refused in
    // SaysWhatIsWrong. Leading zeros stay decimal, so 007 is 7. The literal -2147483648 negates a
    // number too wide for int; the braces accept it because the constant result fits.
    int x, y;
    ColourFormat format;
    bool copy;
    // Holds what the parser leaves for Qt, in the order given and with the dashes as typed. From
    // "--pick -style=fusion -reverse --platform xcb" four entries remain: --pick is taken out, and
    // xcb stays an entry of its own behind --platform.
    Arguments toolkit;
  } cases[] = {
      {{}, Action::Window, 0, 0, ColourFormat::Hex, false, {}},
      {{"--help"}, Action::Help, 0, 0, ColourFormat::Hex, false, {}},
      {{"-h"}, Action::Help, 0, 0, ColourFormat::Hex, false, {}},
      {{"--version"}, Action::Version, 0, 0, ColourFormat::Hex, false, {}},
      // Help wins over whatever else is asked.
      {{"--pick", "--help"}, Action::Help, 0, 0, ColourFormat::Hex, false, {}},
      {{"--pick"}, Action::Pick, 0, 0, ColourFormat::Hex, false, {}},
      {{"--pick", "--copy", "--format=css"}, Action::Pick, 0, 0, ColourFormat::Css, true, {}},
      {{"--at", "100,200"}, Action::At, 100, 200, ColourFormat::Hex, false, {}},
      {{"--at=100,200", "--format", "oklch"}, Action::At, 100, 200, ColourFormat::Oklch, false, {}},
      // Monitors left of or above the primary one have negative coordinates.
      {{"--at", "-1920,-5", "--copy"}, Action::At, -1920, -5, ColourFormat::Hex, true, {}},
      {{"--at", "2147483647,-2147483648"},
       Action::At,
       2147483647,
       -2147483648,
       ColourFormat::Hex,
       false,
       {}},
      {{"--at", "007,0"}, Action::At, 7, 0, ColourFormat::Hex, false, {}},
      {{"--format=hex-bare", "--at=1,2"}, Action::At, 1, 2, ColourFormat::HexBare, false, {}},
      {{"--format=rgb", "--pick"}, Action::Pick, 0, 0, ColourFormat::Rgb, false, {}},
      {{"--format=hsl", "--pick"}, Action::Pick, 0, 0, ColourFormat::Hsl, false, {}},
      // Qt's own options, with one dash or two, go to the toolkit with their values.
      {{"-platform", "offscreen"},
       Action::Window,
       0,
       0,
       ColourFormat::Hex,
       false,
       {"-platform", "offscreen"}},
      {{"--pick", "-style=fusion", "-reverse", "--platform", "xcb"},
       Action::Pick,
       0,
       0,
       ColourFormat::Hex,
       false,
       {"-style=fusion", "-reverse", "--platform", "xcb"}},
  };
  for (const auto& c : cases) {
    // Rows carry no name, so the printed argument list is what tells which one failed.
    const std::string shown = testing::PrintToString(c.arguments);
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    // ASSERT leaves the whole test, not only this row: after a line refused by mistake, the rows
    // behind it are not run. The comparisons below use EXPECT, so one wrong field still lets the
    // others be reported.
    ASSERT_EQ(parsed.error, "") << shown;
    EXPECT_EQ(parsed.commandLine.action, c.action) << shown;
    EXPECT_EQ(parsed.commandLine.x, c.x) << shown;
    EXPECT_EQ(parsed.commandLine.y, c.y) << shown;
    EXPECT_EQ(parsed.commandLine.format, c.format) << shown;
    EXPECT_EQ(parsed.commandLine.copy, c.copy) << shown;
    EXPECT_EQ(parsed.commandLine.toolkitArguments, c.toolkit) << shown;
  }
}

// --contrast is the option whose meaning depends on its company: alone it takes two colours and
// gives Action::Contrast, with --pick it takes one and the action stays Pick, whichever of the two
// comes first.
TEST(CommandLine, ReadsTheHistorysAndTheContrastsOptions) {
  // Blue is #0C05C8 written in decimal: 0x0C is 12, 0x05 is 5, 0xC8 is 200. Black and white read
  // the same with red and blue swapped, so blue is the colour that would reveal a wrong channel
  // order.
  const ColorRef black = 0, white = 0x00FFFFFF, blue = MakeColorRef(12, 5, 200);
  const struct {
    Arguments arguments;
    Action action;
    // Zero means that no number was given, as for a bare --history. It cannot be confused with a
    // request for zero entries, since --history=0 is refused in SaysWhatIsWrong.
    int historyCount;
    // The name is kept as typed: "couleurs.GPL" keeps its capitals although its extension is
    // matched without regard to case, and "-" is passed on unchanged.
    std::string exportFile;
    // Txt is also the value in rows that export nothing, so this field tells something only
    // together with Action::Export.
    PaletteFormat exportFormat;
    // Colours in the order given, whatever notation each was written in: " 12,  5,200" and "rgb(12
    // 5 200)" both give blue. Two entries go with Action::Contrast, one with Pick, none with the
    // rest.
    std::vector<ColorRef> contrast;
    bool noHistory;
    // Follows --format alone. The notation of a --contrast colour does not carry over: the row
    // with "rgb(12 5 200)" still expects Hex.
    ColourFormat format;
  } cases[] = {
      {{"--history"}, Action::History, 0, "", PaletteFormat::Txt, {}, false, ColourFormat::Hex},
      {{"--history=5", "--format=css"},
       Action::History,
       5,
       "",
       PaletteFormat::Txt,
       {},
       false,
       ColourFormat::Css},
      {{"--export=couleurs.GPL"},
       Action::Export,
       0,
       "couleurs.GPL",
       PaletteFormat::Gpl,
       {},
       false,
       ColourFormat::Hex},
      {{"--export", "théâtre.ase"},
       Action::Export,
       0,
       "théâtre.ase",
       PaletteFormat::Ase,
       {},
       false,
       ColourFormat::Hex},
      // The format named wins over the extension; "-" is standard output.
      {{"--export=palette", "--export-format=json"},
       Action::Export,
       0,
       "palette",
       PaletteFormat::Json,
       {},
       false,
       ColourFormat::Hex},
      {{"--export", "-", "--export-format", "css"},
       Action::Export,
       0,
       "-",
       PaletteFormat::Css,
       {},
       false,
       ColourFormat::Hex},
      {{"--clear-history"},
       Action::ClearHistory,
       0,
       "",
       PaletteFormat::Txt,
       {},
       false,
       ColourFormat::Hex},
      {{"--contrast", "#000000", "FFFFFF"},
       Action::Contrast,
       0,
       "",
       PaletteFormat::Txt,
       {black, white},
       false,
       ColourFormat::Hex},
      {{"--contrast", " 12,  5,200", "hsl(0 0% 100%)"},
       Action::Contrast,
       0,
       "",
       PaletteFormat::Txt,
       {blue, white},
       false,
       ColourFormat::Hex},
      // A Qt option after the colours is not taken for one.
      {{"--contrast", "rgb(12 5 200)", "oklch(0 0 0)", "-platform", "xcb"},
       Action::Contrast,
       0,
       "",
       PaletteFormat::Txt,
       {blue, black},
       false,
       ColourFormat::Hex},
      {{"--pick", "--contrast=FFFFFF"},
       Action::Pick,
       0,
       "",
       PaletteFormat::Txt,
       {white},
       false,
       ColourFormat::Hex},
      {{"--contrast", "#0C05C8", "--pick", "--format=rgb"},
       Action::Pick,
       0,
       "",
       PaletteFormat::Txt,
       {blue},
       false,
       ColourFormat::Rgb},
      {{"--pick", "--no-history"},
       Action::Pick,
       0,
       "",
       PaletteFormat::Txt,
       {},
       true,
       ColourFormat::Hex},
      {{"--no-history"}, Action::Window, 0, "", PaletteFormat::Txt, {}, true, ColourFormat::Hex},
  };
  for (const auto& c : cases) {
    const std::string shown = testing::PrintToString(c.arguments);
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    ASSERT_EQ(parsed.error, "") << shown;
    const CommandLine& line = parsed.commandLine;
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.historyCount, c.historyCount) << shown;
    EXPECT_EQ(line.exportFile, c.exportFile) << shown;
    EXPECT_EQ(line.exportFormat, c.exportFormat) << shown;
    // Comparing vectors checks length and order as well, so a colour too many or a swapped pair
    // fails.
    EXPECT_EQ(line.contrast, c.contrast) << shown;
    EXPECT_EQ(line.noHistory, c.noHistory) << shown;
    EXPECT_EQ(line.format, c.format) << shown;
  }
}

// Neither option chooses an action: alone they leave Window, and beside --pick or --at the action
// remains that option's. --loupe has no row with --at because that pair is refused in
// SaysWhatIsWrong.
TEST(CommandLine, ReadsTheLoupeAndTheAverage) {
  const struct {
    Arguments arguments;
    Action action;
    bool loupe;
    // One when the option is absent, the same as an explicit --average=1. Accepted values are odd,
    // from 1 to 15, and read as decimal, so 07 is 7; the refused neighbours 0, 4 and 17 are in
    // SaysWhatIsWrong.
    int average;
  } cases[] = {
      {{}, Action::Window, false, 1},
      {{"--loupe"}, Action::Window, true, 1},
      {{"--pick", "--copy", "--loupe"}, Action::Pick, true, 1},
      {{"--average=3"}, Action::Window, false, 3},
      {{"--pick", "--average", "15", "--loupe"}, Action::Pick, true, 15},
      {{"--at", "5,5", "--average=1"}, Action::At, false, 1},
      {{"--at", "5,5", "--average=07"}, Action::At, false, 7},
      {{"--pick", "--loupe", "--no-history", "--contrast=#FFFFFF"}, Action::Pick, true, 1},
  };
  for (const auto& c : cases) {
    const std::string shown = testing::PrintToString(c.arguments);
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    ASSERT_EQ(parsed.error, "") << shown;
    EXPECT_EQ(parsed.commandLine.action, c.action) << shown;
    EXPECT_EQ(parsed.commandLine.loupe, c.loupe) << shown;
    EXPECT_EQ(parsed.commandLine.average, c.average) << shown;
  }
}

// Each row expects exactly one message, so the table also fixes which complaint wins. With --pick,
// two colours after --contrast are reported as a wrong use of --contrast; without it, a third
// colour is reported as an unexpected argument. What follows an option counts as its value by its
// look: "--at --pick" lacks a value, whereas "--average -3" has one, which is then refused.
// --history takes its number only after '=', so the 5 in "--history 5" is unexpected.
TEST(CommandLine, SaysWhatIsWrong) {
  // Common start of the malformed --at messages, ending in a space so that a row adds only the
  // quoted argument, for example « 1,2,3 ». It is a std::string because two string literals cannot
  // be joined with +.
  const std::string notTwoIntegers =
      "Vermandol : --at attend deux entiers séparés par une virgule (X,Y), pas ";
  const struct {
    Arguments arguments;
    // The complete text, compared byte for byte: accents, guillemets and the spaces inside them
    // count, and rewording a message in the parser means changing its rows here. Messages quote
    // the part at fault, so "2147483648,0" is reported as « 2147483648 » alone, not as the whole
    // pair.
    std::string error;
  } cases[] = {
      {{"--pik"}, "Vermandol : option inconnue « --pik »"},
      {{"-x"}, "Vermandol : option inconnue « -x »"},
      {{"--pick", "--bar"}, "Vermandol : option inconnue « --bar »"},
      {{"rouge"}, "Vermandol : argument inattendu « rouge »"},
      {{"--pick", "rouge"}, "Vermandol : argument inattendu « rouge »"},
      {{"--at"}, "Vermandol : l'option --at attend une valeur"},
      {{"--at="}, "Vermandol : l'option --at attend une valeur"},
      {{"--at", "--pick"}, "Vermandol : l'option --at attend une valeur"},
      {{"--at", "1.5,2"}, notTwoIntegers + "« 1.5,2 »"},
      {{"--at", "12"}, notTwoIntegers + "« 12 »"},
      {{"--at", "1,2,3"}, notTwoIntegers + "« 1,2,3 »"},
      {{"--at", ",1"}, notTwoIntegers + "« ,1 »"},
      {{"--at", "1, 2"}, notTwoIntegers + "« 1, 2 »"},
      {{"--at", "+1,2"}, notTwoIntegers + "« +1,2 »"},
      {{"--at", "1-2,3"}, notTwoIntegers + "« 1-2,3 »"},
      {{"--at", "2147483648,0"},
       "Vermandol : la coordonnée « 2147483648 » de --at dépasse les entiers de 32 bits"},
      {{"--at", "0,-99999999999"},
       "Vermandol : la coordonnée « -99999999999 » de --at dépasse les entiers de 32 bits"},
      {{"--pick", "--format="},
       "Vermandol : --format attend un nom de notation : hex, hex-bare, rgb, css, hsl, oklch"},
      {{"--pick", "--format", ""},
       "Vermandol : --format attend un nom de notation : hex, hex-bare, rgb, css, hsl, oklch"},
      {{"--pick", "--format=HEX"},
       "Vermandol : notation inconnue « HEX » pour --format (hex, hex-bare, rgb, css, hsl, "
       "oklch)"},
      {{"--pick", "--pick"}, "Vermandol : l'option --pick est donnée deux fois"},
      {{"--at=1,2", "--at", "3,4"}, "Vermandol : l'option --at est donnée deux fois"},
      {{"--pick", "--format=hex", "--format=css"},
       "Vermandol : l'option --format est donnée deux fois"},
      {{"--pick", "--copy", "--copy"}, "Vermandol : l'option --copy est donnée deux fois"},
      {{"--version", "--version"}, "Vermandol : l'option --version est donnée deux fois"},
      {{"--pick=1"}, "Vermandol : l'option --pick ne prend pas de valeur"},
      {{"--help=no"}, "Vermandol : l'option --help ne prend pas de valeur"},
      {{"--copy"}, "Vermandol : --copy ne va qu'avec --pick ou --at"},
      {{"--format=css"}, "Vermandol : --format ne va qu'avec --pick, --at ou --history"},
      {{"--pick", "--at", "1,1"}, "Vermandol : --pick et --at ne vont pas ensemble"},
      {{"--at", "1,1", "--loupe"},
       "Vermandol : --loupe ne va pas avec --at, qui n'ouvre aucune fenêtre"},
      {{"--loupe", "--pick", "--loupe"}, "Vermandol : l'option --loupe est donnée deux fois"},
      {{"--loupe=oui"}, "Vermandol : l'option --loupe ne prend pas de valeur"},
      {{"--average=3", "--average=5"}, "Vermandol : l'option --average est donnée deux fois"},
      {{"--average"}, "Vermandol : l'option --average attend une valeur"},
      {{"--average="}, "Vermandol : l'option --average attend une valeur"},
      {{"--average=4"}, "Vermandol : --average attend un nombre impair de 1 à 15, pas « 4 »"},
      {{"--average", "-3"}, "Vermandol : --average attend un nombre impair de 1 à 15, pas « -3 »"},
      {{"--average=17"}, "Vermandol : --average attend un nombre impair de 1 à 15, pas « 17 »"},
      {{"--average=0"}, "Vermandol : --average attend un nombre impair de 1 à 15, pas « 0 »"},
      {{"--average=101"}, "Vermandol : --average attend un nombre impair de 1 à 15, pas « 101 »"},
      {{"--average=trois"},
       "Vermandol : --average attend un nombre impair de 1 à 15, pas « trois »"},
      {{"--average=3.0"}, "Vermandol : --average attend un nombre impair de 1 à 15, pas « 3.0 »"},
      {{"--history", "--loupe"}, "Vermandol : --loupe et --history ne vont pas ensemble"},
      {{"--export=a.gpl", "--average=3"}, "Vermandol : --average et --export ne vont pas ensemble"},
      {{"-platform"}, "Vermandol : l'option -platform attend une valeur"},
      {{"--history=0"}, "Vermandol : --history=N attend un nombre entier positif, pas « 0 »"},
      {{"--history=-3"}, "Vermandol : --history=N attend un nombre entier positif, pas « -3 »"},
      {{"--history=dix"}, "Vermandol : --history=N attend un nombre entier positif, pas « dix »"},
      {{"--history="}, "Vermandol : --history=N attend un nombre entier positif, pas «  »"},
      {{"--history=99999999999"},
       "Vermandol : --history=N attend un nombre entier positif, pas « 99999999999 »"},
      {{"--history", "5"}, "Vermandol : argument inattendu « 5 »"},
      {{"--history", "--history=2"}, "Vermandol : l'option --history est donnée deux fois"},
      {{"--export"}, "Vermandol : l'option --export attend une valeur"},
      {{"--export="}, "Vermandol : l'option --export attend une valeur"},
      {{"--export=image.png"},
       "Vermandol : --export ne connaît pas l'extension du fichier « image.png » (gpl, css, "
       "json, txt, ase, ou --export-format=FORMAT)"},
      {{"--export=-"},
       "Vermandol : --export=- écrit sur la sortie standard et attend --export-format=FORMAT "
       "(gpl, css, json, txt, ase)"},
      {{"--export=-", "--export-format=aco"},
       "Vermandol : format inconnu « aco » pour --export-format (gpl, css, json, txt, ase)"},
      {{"--export-format="},
       "Vermandol : --export-format attend un format : gpl, css, json, txt, ase"},
      {{"--export-format=gpl"}, "Vermandol : --export-format ne va qu'avec --export"},
      {{"--history", "--export-format=gpl"}, "Vermandol : --export-format ne va qu'avec --export"},
      {{"--export=a.gpl", "--format=css"},
       "Vermandol : --format ne va qu'avec --pick, --at ou --history"},
      {{"--history", "--copy"}, "Vermandol : --copy ne va qu'avec --pick ou --at"},
      {{"--clear-history=1"}, "Vermandol : l'option --clear-history ne prend pas de valeur"},
      {{"--contrast", "#000000"}, "Vermandol : --contrast attend deux couleurs : --contrast A B"},
      {{"--contrast"}, "Vermandol : --contrast attend deux couleurs : --contrast A B"},
      {{"--contrast", "#000000", "rouge"},
       "Vermandol : « rouge » n'est pas une couleur ; --contrast lit #0C05C8, 0C05C8, "
       "12,5,200, rgb(12 5 200), hsl(242 95% 40%), oklch(0.381 0.257 265.4)"},
      {{"--contrast", "#000000", "#FFF"},
       "Vermandol : « #FFF » n'est pas une couleur ; --contrast lit #0C05C8, 0C05C8, "
       "12,5,200, rgb(12 5 200), hsl(242 95% 40%), oklch(0.381 0.257 265.4)"},
      {{"--contrast", "#000000", "#FFFFFF", "#FFFFFF"},
       "Vermandol : argument inattendu « #FFFFFF »"},
      {{"--pick", "--contrast", "#000000", "#FFFFFF"},
       "Vermandol : avec --pick, --contrast attend une couleur : --contrast=COULEUR"},
      {{"--pick", "--contrast"},
       "Vermandol : avec --pick, --contrast attend une couleur : --contrast=COULEUR"},
      {{"--contrast=#000000", "--contrast=#FFFFFF"},
       "Vermandol : l'option --contrast est donnée deux fois"},
      {{"--at", "1,1", "--history"}, "Vermandol : --at et --history ne vont pas ensemble"},
      {{"--at", "1,1", "--contrast=FFFFFF"}, "Vermandol : --at et --contrast ne vont pas ensemble"},
      {{"--at", "1,1", "--export=a.gpl"}, "Vermandol : --at et --export ne vont pas ensemble"},
      {{"--clear-history", "--at=1,1"}, "Vermandol : --at et --clear-history ne vont pas ensemble"},
      {{"--history", "--export=a.txt"}, "Vermandol : --history et --export ne vont pas ensemble"},
      {{"--pick", "--clear-history"}, "Vermandol : --pick et --clear-history ne vont pas ensemble"},
      {{"--no-history", "--at", "1,1"}, "Vermandol : --no-history et --at ne vont pas ensemble"},
      {{"--no-history", "--history"}, "Vermandol : --no-history et --history ne vont pas ensemble"},
      // The message stays one line whatever the argument holds.
      {{"--pick", "--format=a\nb"},
       "Vermandol : notation inconnue « a?b » pour --format (hex, hex-bare, rgb, css, hsl, "
       "oklch)"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    // EXPECT rather than ASSERT: no later step depends on this result, so a single run lists every
    // message that differs.
    EXPECT_EQ(parsed.error, c.error) << testing::PrintToString(c.arguments);
    // The comparison above would also pass if an expected text held a line feed itself. This check
    // keeps the one-line rule apart from the table: the argument "a\nb" has to appear as a?b.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace vermandol
