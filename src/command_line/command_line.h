#pragma once
#include <string>
#include <vector>

#include "colour/colorref.h"
#include "colour/formats.h"
#include "palette/palette.h"

namespace vermandol {

// What the program was asked to do, read from its arguments.
struct CommandLine {
  enum class Action { Window, Help, Version, At, Pick, History, Export, ClearHistory, Contrast };
  Action action = Action::Window;
  // The screen pixel of --at, in device pixels.
  int x = 0;
  int y = 0;
  ColourFormat format = ColourFormat::Hex;
  bool copy = false;
  // --history=N: the newest N entries; 0 for all of them.
  int historyCount = 0;
  // --export: the file as given (UTF-8), "-" for standard output, and the palette's format.
  std::string exportFile;
  PaletteFormat exportFormat = PaletteFormat::Txt;
  // --contrast: the two colours compared, or the one that a pick is compared with.
  std::vector<ColorRef> contrast;
  // --no-history: the captures of this run are not recorded.
  bool noHistory = false;
  // The loupe beside the pointer, with the window or with --pick.
  bool loupe = false;
  // The side of the square whose mean is sampled: odd, 1 to 15.
  int average = 1;
  // The toolkit's own options (Qt's -platform, -style ...), in their order, for the toolkit.
  std::vector<std::string> toolkitArguments;
};

struct ParsedCommandLine {
  CommandLine commandLine;
  // One line in French and UTF-8 saying what is wrong; empty when the arguments are sound.
  std::string error;
};

// `arguments` without the program's name. Never throws for any input.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help, lines ending in '\n'.
std::string UsageText();
// The line that follows an error.
std::string UsageHint();

}  // namespace vermandol
