#include "command_line/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vermandol {
namespace {

using Action = CommandLine::Action;
using Arguments = std::vector<std::string>;

TEST(CommandLine, ReadsEveryOption) {
  const struct {
    Arguments arguments;
    Action action;
    int x, y;
    ColourFormat format;
    bool copy;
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
    const std::string shown = testing::PrintToString(c.arguments);
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    ASSERT_EQ(parsed.error, "") << shown;
    EXPECT_EQ(parsed.commandLine.action, c.action) << shown;
    EXPECT_EQ(parsed.commandLine.x, c.x) << shown;
    EXPECT_EQ(parsed.commandLine.y, c.y) << shown;
    EXPECT_EQ(parsed.commandLine.format, c.format) << shown;
    EXPECT_EQ(parsed.commandLine.copy, c.copy) << shown;
    EXPECT_EQ(parsed.commandLine.toolkitArguments, c.toolkit) << shown;
  }
}

TEST(CommandLine, ReadsTheLoupeAndTheAverage) {
  const struct {
    Arguments arguments;
    Action action;
    bool loupe;
    int average;
  } cases[] = {
      {{}, Action::Window, false, 1},
      {{"--loupe"}, Action::Window, true, 1},
      {{"--pick", "--copy", "--loupe"}, Action::Pick, true, 1},
      {{"--average=3"}, Action::Window, false, 3},
      {{"--pick", "--average", "15", "--loupe"}, Action::Pick, true, 15},
      {{"--at", "5,5", "--average=1"}, Action::At, false, 1},
      {{"--at", "5,5", "--average=07"}, Action::At, false, 7},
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

TEST(CommandLine, SaysWhatIsWrong) {
  const std::string notTwoIntegers =
      "Vermandol : --at attend deux entiers séparés par une virgule (X,Y), pas ";
  const struct {
    Arguments arguments;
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
      {{"--format=css"}, "Vermandol : --format ne va qu'avec --pick ou --at"},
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
      {{"-platform"}, "Vermandol : l'option -platform attend une valeur"},
      // The message stays one line whatever the argument holds.
      {{"--pick", "--format=a\nb"},
       "Vermandol : notation inconnue « a?b » pour --format (hex, hex-bare, rgb, css, hsl, "
       "oklch)"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.error, c.error) << testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace vermandol
