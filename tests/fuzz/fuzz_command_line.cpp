#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "colour/formats.h"
#include "command_line/command_line.h"

// The command line's parser: any arguments (the input split at NUL bytes) give either one line
// that says what is wrong or a sound request, and never an exception. The notations of a
// colour taken from the input are written too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vermandol::CommandLine;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    arguments.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }

  const vermandol::ParsedCommandLine parsed = vermandol::ParseCommandLine(arguments);
  const CommandLine& c = parsed.commandLine;
  if (!parsed.error.empty()) {
    if (!parsed.error.starts_with("Vermandol : ")) std::abort();
    if (parsed.error.find_first_of("\n\r") != std::string::npos) std::abort();
  } else {
    if (c.toolkitArguments.size() > arguments.size()) std::abort();
    if (c.copy && c.action != CommandLine::Action::At && c.action != CommandLine::Action::Pick)
      std::abort();
    // The verbs of the history and the contrast come with what they need (the usage and the
    // version win over whatever else is asked).
    const bool told =
        c.action == CommandLine::Action::Help || c.action == CommandLine::Action::Version;
    if (!told && (c.action == CommandLine::Action::Contrast) != (c.contrast.size() == 2))
      std::abort();
    if (!told && c.contrast.size() == 1 && c.action != CommandLine::Action::Pick) std::abort();
    if (c.historyCount < 0 || (c.action == CommandLine::Action::Export && c.exportFile.empty()))
      std::abort();
    if (c.action == CommandLine::Action::At) {
      // The point reads back as it was understood.
      const auto again =
          vermandol::ParseCommandLine({"--at=" + std::to_string(c.x) + "," + std::to_string(c.y)});
      if (!again.error.empty() || again.commandLine.x != c.x || again.commandLine.y != c.y)
        std::abort();
    }
  }

  if (size >= 3) {
    const auto colour = vermandol::ColorRef{data[0]} | vermandol::ColorRef{data[1]} << 8 |
                        vermandol::ColorRef{data[2]} << 16;
    using vermandol::ColourFormat;
    for (ColourFormat format : {ColourFormat::Hex, ColourFormat::HexBare, ColourFormat::Rgb,
                                ColourFormat::Css, ColourFormat::Hsl, ColourFormat::Oklch}) {
      const std::string text = vermandol::FormatColour(colour, format);
      if (text.empty() || text.find_first_of("-,") != std::string::npos) {
        if (format != ColourFormat::Rgb) std::abort();
      }
    }
  }
  return 0;
}
