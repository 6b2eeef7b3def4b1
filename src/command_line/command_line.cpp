#include "command_line/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace vermandol {
namespace {

struct ToolkitOption {
  std::string_view name;
  bool takesValue;
};

// Qt's application options, which Qt takes with one dash or two; the Windows build accepts and
// ignores them, so a shortcut written for one system starts on the other.
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"style", true},
    {"stylesheet", true},      {"session", true},
    {"display", true},         {"geometry", true},
    {"title", true},           {"name", true},
    {"visual", true},          {"reverse", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},           {"widgetcount", false},
};

// The toolkit option `argument` names, if any, with whether its value is still to come.
std::optional<bool> ToolkitOptionNeedsValue(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return std::nullopt;
  std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
  const std::size_t equals = name.find('=');
  const bool valueAttached = equals != std::string_view::npos;
  name = name.substr(0, equals);
  for (const ToolkitOption& option : kToolkitOptions)
    if (option.name == name) {
      if (!option.takesValue) return valueAttached ? std::nullopt : std::optional<bool>(false);
      return !valueAttached;
    }
  return std::nullopt;
}

// An argument as the message shows it: control characters become '?', so that the message
// stays one line on a terminal.
std::string Quoted(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return "« " + shown + " »";
}

// Parses one coordinate; an error message when it is no 32-bit integer.
std::string ParseCoordinate(std::string_view text, std::string_view whole, int& value) {
  if (text.empty() || text.find_first_not_of("-0123456789") != std::string_view::npos)
    return "--at attend deux entiers séparés par une virgule (X,Y), pas " + Quoted(whole);
  std::int32_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error == std::errc::result_out_of_range)
    return "la coordonnée " + Quoted(text) + " de --at dépasse les entiers de 32 bits";
  if (error != std::errc() || end != text.data() + text.size())
    return "--at attend deux entiers séparés par une virgule (X,Y), pas " + Quoted(whole);
  value = parsed;
  return {};
}

std::string ParsePoint(std::string_view text, CommandLine& commandLine) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos)
    return "--at attend deux entiers séparés par une virgule (X,Y), pas " + Quoted(text);
  if (std::string error = ParseCoordinate(text.substr(0, comma), text, commandLine.x);
      !error.empty())
    return error;
  return ParseCoordinate(text.substr(comma + 1), text, commandLine.y);
}

// CLI11's own messages are English and name its internals; the user reads these.
std::string Explain(const CLI::ParseError& error, const CLI::App& app) {
  const std::vector<std::string> extras = app.remaining();
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !extras.empty()) {
    const std::string& first = extras.front();
    if (first.size() > 1 && first.starts_with('-')) return "option inconnue " + Quoted(first);
    return "argument inattendu " + Quoted(first);
  }
  return std::string("ligne de commande incorrecte : ") + error.what();
}

constexpr std::string_view kFlags[] = {"--help", "--version", "--pick", "--copy", "--loupe"};

std::string AverageError(std::string_view text) {
  return "--average attend un nombre impair de 1 à 15, pas " + Quoted(text);
}

// The side of --average: odd, 1 to 15, in plain decimal digits.
std::string ParseAverage(std::string_view text, int& side) {
  if (text.empty() || text.size() > 2 ||
      text.find_first_not_of("0123456789") != std::string_view::npos)
    return AverageError(text);
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < 1 || value > 15 || value % 2 == 0) return AverageError(text);
  side = value;
  return {};
}

// What CLI11 would accept or explain in its own terms: a value given to a flag, an empty one
// given to an option.
std::string CheckAttachedValue(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (!argument.starts_with("--") || equals == std::string_view::npos) return {};
  const std::string_view name = argument.substr(0, equals);
  for (std::string_view flag : kFlags)
    if (name == flag) return "l'option " + std::string(name) + " ne prend pas de valeur";
  if (equals + 1 == argument.size()) {
    if (name == "--format") return "--format attend un nom de notation : " + ColourFormatNames();
    if (name == "--at") return "l'option --at attend une valeur";
    if (name == "--average") return "l'option --average attend une valeur";
  }
  return {};
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine result;
  CommandLine& commandLine = result.commandLine;
  auto fail = [&result](std::string message) {
    result.error = "Vermandol : " + std::move(message);
    return result;
  };

  // Qt's options go to the toolkit; the options that take a value are joined to it, so that a
  // negative coordinate is not read as an option.
  std::vector<std::string> ours;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--at" || argument == "--format" || argument == "--average") {
      if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--"))
        return fail("l'option " + argument + " attend une valeur");
      ours.push_back(argument + "=" + arguments[++i]);
      if (std::string error = CheckAttachedValue(ours.back()); !error.empty())
        return fail(std::move(error));
      continue;
    }
    if (const std::optional<bool> needsValue = ToolkitOptionNeedsValue(argument)) {
      commandLine.toolkitArguments.push_back(argument);
      if (*needsValue) {
        if (i + 1 >= arguments.size()) return fail("l'option " + argument + " attend une valeur");
        commandLine.toolkitArguments.push_back(arguments[++i]);
      }
      continue;
    }
    if (std::string error = CheckAttachedValue(argument); !error.empty())
      return fail(std::move(error));
    ours.push_back(argument);
  }

  CLI::App app("", "vermandol");
  app.set_help_flag();
  std::vector<std::string> at, format, average;
  CLI::Option* help = app.add_flag("-h,--help")->disable_flag_override();
  CLI::Option* version = app.add_flag("--version")->disable_flag_override();
  CLI::Option* pick = app.add_flag("--pick")->disable_flag_override();
  CLI::Option* copy = app.add_flag("--copy")->disable_flag_override();
  CLI::Option* loupe = app.add_flag("--loupe")->disable_flag_override();
  CLI::Option* atOption =
      app.add_option("--at", at)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  CLI::Option* formatOption =
      app.add_option("--format", format)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  CLI::Option* averageOption =
      app.add_option("--average", average)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  try {
    std::vector<std::string> reversed(ours.rbegin(), ours.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return fail(Explain(error, app));
  }

  const struct {
    const CLI::Option* option;
    const char* name;
  } options[] = {{help, "--help"},           {version, "--version"},      {pick, "--pick"},
                 {copy, "--copy"},           {loupe, "--loupe"},          {atOption, "--at"},
                 {formatOption, "--format"}, {averageOption, "--average"}};
  for (const auto& [option, name] : options)
    if (option->count() > 1) return fail(std::string("l'option ") + name + " est donnée deux fois");

  if (!format.empty()) {
    const std::optional<ColourFormat> named = ColourFormatNamed(format.front());
    if (format.front().empty())
      return fail("--format attend un nom de notation : " + ColourFormatNames());
    if (!named)
      return fail("notation inconnue " + Quoted(format.front()) + " pour --format (" +
                  ColourFormatNames() + ")");
    commandLine.format = *named;
  }
  if (!at.empty())
    if (std::string error = ParsePoint(at.front(), commandLine); !error.empty())
      return fail(std::move(error));
  if (!average.empty())
    if (std::string error = ParseAverage(average.front(), commandLine.average); !error.empty())
      return fail(std::move(error));

  if (help->count() > 0) {
    commandLine.action = CommandLine::Action::Help;
    return result;
  }
  if (version->count() > 0) {
    commandLine.action = CommandLine::Action::Version;
    return result;
  }
  if (pick->count() > 0 && !at.empty()) return fail("--pick et --at ne vont pas ensemble");
  if (loupe->count() > 0 && !at.empty())
    return fail("--loupe ne va pas avec --at, qui n'ouvre aucune fenêtre");
  if (pick->count() == 0 && at.empty()) {
    if (copy->count() > 0) return fail("--copy ne va qu'avec --pick ou --at");
    if (!format.empty()) return fail("--format ne va qu'avec --pick ou --at");
  }
  if (pick->count() > 0) commandLine.action = CommandLine::Action::Pick;
  if (!at.empty()) commandLine.action = CommandLine::Action::At;
  commandLine.copy = copy->count() > 0;
  commandLine.loupe = loupe->count() > 0;
  return result;
}

std::string UsageText() {
  return "Usage : vermandol [--pick | --at X,Y] [--format=NOTATION] [--copy] [--loupe]\n"
         "                 [--average=N]\n"
         "Sans option, ouvre la fenêtre de Vermandol.\n"
         "\n"
         "  --pick             ouvre la fenêtre, la lecture déjà en marche ; la première\n"
         "                     couleur capturée est écrite et termine le programme\n"
         "  --at X,Y           écrit la couleur du pixel d'écran (X,Y), sans fenêtre\n"
         "  --format=NOTATION  " +
         ColourFormatNames() +
         " ;\n"
         "                     hex par défaut\n"
         "  --copy             met aussi la couleur dans le presse-papiers, où elle reste\n"
         "                     après la fin du programme\n"
         "  --loupe            montre la loupe près du pointeur (F2 dans la fenêtre)\n"
         "  --average=N        la moyenne du carré de N x N pixels autour du point, N impair\n"
         "                     de 1 à 15 ; 1 par défaut\n"
         "  -h, --help         affiche cette aide\n"
         "  --version          affiche la version\n"
         "\n"
         "\n"
         "Pendant --pick : flèches 1 pixel, Maj+flèches 10 pixels, Entrée, Espace ou clic\n"
         "pour capturer, Échap pour abandonner, + et - ou la molette pour le zoom.\n"
         "Exemples : vermandol --pick --copy --loupe ; vermandol --at 100,200 --format=oklch\n"
         "État de sortie : 0 couleur écrite, 1 aucune couleur (fenêtre fermée avant une\n"
         "capture, point hors des écrans, écran illisible), 2 ligne de commande incorrecte.\n";
}

std::string UsageHint() { return "Essayez « vermandol --help »."; }

}  // namespace vermandol
