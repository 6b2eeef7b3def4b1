/*
 * Turns the program's arguments into a CommandLine to carry out, or into one error message in
 * French. ParseCommandLine first walks the arguments itself, setting aside the toolkit's options,
 * --history and --contrast and joining values to their options; CLI11 then collects and counts the
 * rest. Repeated options are refused next, values are read by the Parse helpers, and help or
 * version returns early. Last come the choice of a single action and the checks of which options
 * go together. The helpers return an empty string for success, and the first message found ends
 * the parsing.
 */
#include "command_line/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "colour/read_colour.h"

namespace vermandol {
namespace {

// The name is stored without dashes. `takesValue` tells whether the next argument belongs to the
// option when no value is attached with '='.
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
  // Three answers: empty when the argument is not the toolkit's, true when the next argument is
  // its value, false when it is complete. "-style" gives true, "--style=fusion" and "-sync" give
  // false.
  if (argument.size() < 2 || argument[0] != '-') return std::nullopt;
  std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
  const std::size_t equals = name.find('=');
  const bool valueAttached = equals != std::string_view::npos;
  // Without an equals sign the position is npos and the whole name is kept.
  name = name.substr(0, equals);
  for (const ToolkitOption& option : kToolkitOptions)
    if (option.name == name) {
      // A switch with a value attached, such as "--sync=1", does not count as a toolkit option and
      // goes on to the program's own checks.
      if (!option.takesValue) return valueAttached ? std::nullopt : std::optional<bool>(false);
      return !valueAttached;
    }
  return std::nullopt;
}

// An argument as the message shows it: control characters become '?', so that the message
// stays one line on a terminal.
std::string Quoted(std::string_view text) {
  std::string shown(text);
  // The cast matters: where char is signed, the bytes of an accented UTF-8 letter are negative and
  // would pass for control characters.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return "« " + shown + " »";
}

// Parses the first or the second coordinate of `whole`, split at its comma; an error message
// when it is no 32-bit integer.
std::string ParseCoordinate(std::string_view whole, bool second, int& value) {
  // The second coordinate needs a comma in `whole`, which ParsePoint has checked. Everything after
  // the first comma belongs to it, so "1,2,3" leaves "2,3", refused by the character test.
  const std::size_t comma = whole.find(',');
  const std::string_view text = second ? whole.substr(comma + 1) : whole.substr(0, comma);
  if (text.empty() || text.find_first_not_of("-0123456789") != std::string_view::npos)
    return "--at attend deux entiers séparés par une virgule (X,Y), pas " + Quoted(whole);
  std::int32_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The form is right but the number too large, as in 3000000000; this message names the
  // coordinate alone.
  if (error == std::errc::result_out_of_range)
    return "la coordonnée " + Quoted(text) + " de --at dépasse les entiers de 32 bits";
  // Catches what the character test lets through: a lone "-", or "1-2", where the conversion stops
  // before the end.
  if (error != std::errc() || end != text.data() + text.size())
    return "--at attend deux entiers séparés par une virgule (X,Y), pas " + Quoted(whole);
  value = parsed;
  return {};
}

// X is read before Y, so when both are wrong the message is about X.
std::string ParsePoint(std::string_view text, CommandLine& commandLine) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos)
    return "--at attend deux entiers séparés par une virgule (X,Y), pas " + Quoted(text);
  if (std::string error = ParseCoordinate(text, false, commandLine.x); !error.empty()) return error;
  return ParseCoordinate(text, true, commandLine.y);
}

// CLI11's own messages are English and name its internals; the user reads these.
std::string Explain(const CLI::ParseError& error, const CLI::App& app) {
  // After a failed parse, remaining() lists the arguments that CLI11 matched to nothing. The first
  // one is named to the user, as an option if it starts with a dash and as a plain argument
  // otherwise; a lone "-" is an argument.
  const std::vector<std::string> extras = app.remaining();
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !extras.empty()) {
    const std::string& first = extras.front();
    if (first.size() > 1 && first.starts_with('-')) return "option inconnue " + Quoted(first);
    return "argument inattendu " + Quoted(first);
  }
  return std::string("ligne de commande incorrecte : ") + error.what();
}

// These are the long names of the flags registered in ParseCommandLine, and the two lists must
// agree: a flag left out here would not get the message of CheckAttachedValue.
constexpr std::string_view kFlags[] = {"--help",          "--version",    "--pick", "--copy",
                                       "--clear-history", "--no-history", "--loupe"};
// The options whose value may come as the next argument.
constexpr std::string_view kValued[] = {"--at", "--format", "--export", "--export-format",
                                        "--average"};

std::string AverageError(std::string_view text) {
  return "--average attend un nombre impair de 1 à 15, pas " + Quoted(text);
}

// The side of --average: odd, 1 to 15, in plain decimal digits.
std::string ParseAverage(std::string_view text, int& side) {
  // Two digits at most, so the conversion below cannot overflow and its result needs no check.
  if (text.empty() || text.size() > 2 ||
      text.find_first_not_of("0123456789") != std::string_view::npos)
    return AverageError(text);
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  // An odd side gives the square a middle pixel: 3 reaches one pixel to each side of the point, 15
  // reaches seven.
  if (value < 1 || value > 15 || value % 2 == 0) return AverageError(text);
  side = value;
  return {};
}

// What CLI11 would accept or explain in its own terms: a value given to a flag, an empty one
// given to an option.
std::string CheckAttachedValue(std::string_view argument) {
  // Only the form "--name=value" is examined; everything else passes with an empty message.
  const std::size_t equals = argument.find('=');
  if (!argument.starts_with("--") || equals == std::string_view::npos) return {};
  const std::string_view name = argument.substr(0, equals);
  for (std::string_view flag : kFlags)
    if (name == flag) return "l'option " + std::string(name) + " ne prend pas de valeur";
  // The equals sign is the last character, so the value is empty. The two options that take a name
  // from a fixed list answer with that list.
  if (equals + 1 == argument.size()) {
    if (name == "--format") return "--format attend un nom de notation : " + ColourFormatNames();
    if (name == "--export-format")
      return "--export-format attend un format : " + PaletteFormatNames();
    for (std::string_view valued : kValued)
      if (name == valued) return "l'option " + std::string(name) + " attend une valeur";
  }
  return {};
}

// --history's N: a positive 32-bit integer.
std::string ParseHistoryCount(std::string_view text, int& count) {
  std::int32_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // "0" and "-5" are refused as not positive, "5x" because the end was not reached, and a number
  // beyond 32 bits through the conversion's error.
  if (text.empty() || text.front() == '-' || error != std::errc() ||
      end != text.data() + text.size() || parsed <= 0)
    return "--history=N attend un nombre entier positif, pas " + Quoted(text);
  count = parsed;
  return {};
}

// The format of --export: --export-format's, else the file's extension.
std::string ParseExport(const std::string& file, const std::vector<std::string>& format,
                        CommandLine& commandLine) {
  // An explicit format wins over the extension, so any file name can be used with it. Standard
  // output has no extension and needs the explicit one.
  commandLine.exportFile = file;
  std::optional<PaletteFormat> chosen;
  if (!format.empty()) {
    chosen = PaletteFormatNamed(format.front());
    if (!chosen)
      return "format inconnu " + Quoted(format.front()) + " pour --export-format (" +
             PaletteFormatNames() + ")";
  } else if (file == "-") {
    return "--export=- écrit sur la sortie standard et attend --export-format=FORMAT (" +
           PaletteFormatNames() + ")";
  } else {
    chosen = PaletteFormatOfFile(file);
    if (!chosen)
      return "--export ne connaît pas l'extension du fichier " + Quoted(file) + " (" +
             PaletteFormatNames() + ", ou --export-format=FORMAT)";
  }
  // `chosen` is filled here, as each branch that leaves it empty has returned a message.
  commandLine.exportFormat = *chosen;
  return {};
}

// --contrast's colours, or the message that names the first one that is none.
std::string ParseContrast(const std::vector<std::string>& colours, CommandLine& commandLine) {
  // How many colours are needed depends on --pick, so the number is checked later, in
  // ParseCommandLine.
  for (const std::string& text : colours) {
    const std::optional<ColorRef> colour = ReadColour(text);
    if (!colour)
      return Quoted(text) + " n'est pas une couleur ; --contrast lit " +
             std::string(kReadableNotations);
    commandLine.contrast.push_back(*colour);
  }
  return {};
}

}  // namespace

// The order of the stages matters: repeated options are refused before values are read, so each
// value list then holds one entry at most, and combinations are judged only once the action is
// known.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine result;
  CommandLine& commandLine = result.commandLine;
  // Errors leave through this function, which puts the program's name in front. It returns a copy
  // of `result`, so the caller must return at once.
  auto fail = [&result](std::string message) {
    result.error = "Vermandol : " + std::move(message);
    return result;
  };

  // Qt's options go to the toolkit; the options that take a value are joined to it, so that a
  // negative coordinate is not read as an option. --history's value and --contrast's one or two
  // colours are read here, as CLI11 takes no value that may be left out nor one of several
  // arguments.
  std::vector<std::string> ours;
  std::vector<std::string> history, contrast;
  int historyGiven = 0, contrastGiven = 0;
  // Branches that take the next argument as a value advance `i` themselves, so that the value is
  // not examined again as an argument.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the bare name matches. "--at=1,2" is already joined and goes down to the last check of
    // the loop.
    if (std::find(std::begin(kValued), std::end(kValued), argument) != std::end(kValued)) {
      // Two dashes mark a missing value, one does not: "--at -5,10" becomes "--at=-5,10", and
      // "--export -" keeps its dash.
      if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--"))
        return fail("l'option " + argument + " attend une valeur");
      ours.push_back(argument + "=" + arguments[++i]);
      // An empty argument after the option gives "--format=", refused here like the same text
      // typed in one piece.
      if (std::string error = CheckAttachedValue(ours.back()); !error.empty())
        return fail(std::move(error));
      continue;
    }
    if (argument == "--history" || argument.starts_with("--history=")) {
      ++historyGiven;
      // 10 is the length of "--history=". The bare option only raises the counter and leaves the
      // list empty, so `historyCount` keeps its default; "--history=" stores an empty text, which
      // ParseHistoryCount refuses.
      if (argument != "--history") history.push_back(argument.substr(10));
      continue;
    }
    if (argument == "--contrast" || argument.starts_with("--contrast=")) {
      ++contrastGiven;
      // An attached colour is the only one taken: in "--contrast=A B" the B is left for CLI11,
      // which refuses it as unexpected. Detached, up to two arguments are taken.
      if (argument != "--contrast") {
        contrast.push_back(argument.substr(11));
        continue;
      }
      // A colour never starts with a dash; an option that follows is not taken for one.
      while (contrast.size() < 2 && i + 1 < arguments.size() && !arguments[i + 1].empty() &&
             !arguments[i + 1].starts_with('-'))
        contrast.push_back(arguments[++i]);
      continue;
    }
    // Tried after the options above and before the flags. The whole argument is passed on with its
    // dashes, followed by its value when that is separate.
    if (const std::optional<bool> needsValue = ToolkitOptionNeedsValue(argument)) {
      commandLine.toolkitArguments.push_back(argument);
      if (*needsValue) {
        // Any next argument is accepted as the value, even one that starts with dashes.
        if (i + 1 >= arguments.size()) return fail("l'option " + argument + " attend une valeur");
        commandLine.toolkitArguments.push_back(arguments[++i]);
      }
      continue;
    }
    // What is left here is flags, options with an attached value, and arguments that CLI11 will
    // refuse.
    if (std::string error = CheckAttachedValue(argument); !error.empty())
      return fail(std::move(error));
    ours.push_back(argument);
  }

  CLI::App app("", "vermandol");
  // Without arguments this removes CLI11's built-in help, which would end the parsing with an
  // exception. --help is then registered below as a plain flag and counted like the others.
  app.set_help_flag();
  std::vector<std::string> at, format, exportFile, exportFormat, average;
  CLI::Option* help = app.add_flag("-h,--help")->disable_flag_override();
  CLI::Option* version = app.add_flag("--version")->disable_flag_override();
  CLI::Option* pick = app.add_flag("--pick")->disable_flag_override();
  CLI::Option* copy = app.add_flag("--copy")->disable_flag_override();
  CLI::Option* clear = app.add_flag("--clear-history")->disable_flag_override();
  CLI::Option* noHistory = app.add_flag("--no-history")->disable_flag_override();
  CLI::Option* loupe = app.add_flag("--loupe")->disable_flag_override();
  // TakeAll lets CLI11 accept an option given twice, so that the count below can refuse it in
  // French.
  const auto valued = [&app](const char* name, std::vector<std::string>& values) {
    return app.add_option(name, values)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  };
  CLI::Option* atOption = valued("--at", at);
  CLI::Option* formatOption = valued("--format", format);
  CLI::Option* exportOption = valued("--export", exportFile);
  CLI::Option* exportFormatOption = valued("--export-format", exportFormat);
  CLI::Option* averageOption = valued("--average", average);
  try {
    // This overload of parse expects the arguments last first and without the program's name.
    std::vector<std::string> reversed(ours.rbegin(), ours.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return fail(Explain(error, app));
  }

  // What counts is how often an option was given, not how many values it has: a bare --history
  // counts as one with its list empty. -h and --help are the same flag, so giving both is also
  // refused.
  const struct {
    std::size_t count;
    const char* name;
  } options[] = {{help->count(), "--help"},
                 {version->count(), "--version"},
                 {pick->count(), "--pick"},
                 {copy->count(), "--copy"},
                 {atOption->count(), "--at"},
                 {formatOption->count(), "--format"},
                 {static_cast<std::size_t>(historyGiven), "--history"},
                 {exportOption->count(), "--export"},
                 {exportFormatOption->count(), "--export-format"},
                 {clear->count(), "--clear-history"},
                 {noHistory->count(), "--no-history"},
                 {loupe->count(), "--loupe"},
                 {averageOption->count(), "--average"},
                 {static_cast<std::size_t>(contrastGiven), "--contrast"}};
  for (const auto& [count, name] : options)
    if (count > 1) return fail(std::string("l'option ") + name + " est donnée deux fois");

  if (!format.empty()) {
    // An empty name was refused with the arguments.
    const std::optional<ColourFormat> named = ColourFormatNamed(format.front());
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
  if (!history.empty())
    if (std::string error = ParseHistoryCount(history.front(), commandLine.historyCount);
        !error.empty())
      return fail(std::move(error));
  if (!exportFile.empty())
    if (std::string error = ParseExport(exportFile.front(), exportFormat, commandLine);
        !error.empty())
      return fail(std::move(error));
  // Without colours the list is empty and nothing happens; a bare --contrast is refused further
  // down.
  if (std::string error = ParseContrast(contrast, commandLine); !error.empty())
    return fail(std::move(error));

  // Values have been checked by now, combinations have not: "--help --format=xyz" is an error,
  // while "--help --copy" asks for the help. Help wins over the version.
  if (help->count() > 0) {
    commandLine.action = CommandLine::Action::Help;
    return result;
  }
  if (version->count() > 0) {
    commandLine.action = CommandLine::Action::Version;
    return result;
  }
  // One thing at a time; a pick may be compared with a colour.
  const bool picking = pick->count() > 0;
  // With --pick, --contrast is an addition and not an action of its own. With --at it remains an
  // action, so the two are reported as a clash.
  const struct {
    bool given;
    const char* name;
    CommandLine::Action action;
  } verbs[] = {{picking, "--pick", CommandLine::Action::Pick},
               {!at.empty(), "--at", CommandLine::Action::At},
               {historyGiven > 0, "--history", CommandLine::Action::History},
               {!exportFile.empty(), "--export", CommandLine::Action::Export},
               {clear->count() > 0, "--clear-history", CommandLine::Action::ClearHistory},
               {contrastGiven > 0 && !picking, "--contrast", CommandLine::Action::Contrast}};
  // Stays null when no action was asked for; `commandLine.action` then keeps its default.
  // Otherwise it holds the name that the messages quote.
  const char* chosen = nullptr;
  for (const auto& verb : verbs) {
    if (!verb.given) continue;
    // The first two actions in the table's order are named, whatever their order on the command
    // line.
    if (chosen != nullptr)
      return fail(std::string(chosen) + " et " + verb.name + " ne vont pas ensemble");
    chosen = verb.name;
    commandLine.action = verb.action;
  }
  using Action = CommandLine::Action;
  const Action action = commandLine.action;
  if (action != Action::Pick && action != Action::At) {
    // History accepts --format but not --copy, so the two tests differ by one action.
    if (copy->count() > 0) return fail("--copy ne va qu'avec --pick ou --at");
    if (!format.empty() && action != Action::History)
      return fail("--format ne va qu'avec --pick, --at ou --history");
  }
  if (!exportFormat.empty() && action != Action::Export)
    return fail("--export-format ne va qu'avec --export");
  // The null test lets --no-history through when no action is named, and also keeps a null pointer
  // out of the message.
  if (noHistory->count() > 0 && chosen != nullptr && action != Action::Pick)
    return fail(std::string("--no-history et ") + chosen + " ne vont pas ensemble");
  // The loupe needs a window; the average, a read of the screen.
  if (loupe->count() > 0 && action == Action::At)
    return fail("--loupe ne va pas avec --at, qui n'ouvre aucune fenêtre");
  if (loupe->count() > 0 && action != Action::Window && action != Action::Pick)
    return fail(std::string("--loupe et ") + chosen + " ne vont pas ensemble");
  if (!average.empty() && action != Action::Window && action != Action::Pick &&
      action != Action::At)
    return fail(std::string("--average et ") + chosen + " ne vont pas ensemble");
  // Judged only now, since --pick may come after --contrast on the command line. A bare --contrast
  // gives no colour and "--contrast A B" gives two; beside --pick both are refused.
  if (contrastGiven > 0 && picking && commandLine.contrast.size() != 1)
    return fail("avec --pick, --contrast attend une couleur : --contrast=COULEUR");
  // "--contrast=A" ends here with a single colour, as the attached form takes no second one.
  if (action == Action::Contrast && commandLine.contrast.size() != 2)
    return fail("--contrast attend deux couleurs : --contrast A B");
  // The switches are copied once all combinations are accepted; the early returns for help and
  // version leave them at their defaults.
  commandLine.copy = copy->count() > 0;
  commandLine.noHistory = noHistory->count() > 0;
  commandLine.loupe = loupe->count() > 0;
  return result;
}

// The names of the notations and palette formats come from their tables, so a new one appears here
// by itself. The options, their limits and the exit states are written out by hand and must be
// changed along with the parsing above.
std::string UsageText() {
  return "Usage : vermandol [--pick [--contrast=COULEUR] | --at X,Y] [--format=NOTATION]\n"
         "                  [--copy] [--no-history] [--loupe] [--average=N]\n"
         "        vermandol --history[=N] [--format=NOTATION]\n"
         "        vermandol --export=FICHIER [--export-format=FORMAT]\n"
         "        vermandol --clear-history\n"
         "        vermandol --contrast COULEUR COULEUR\n"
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
         "  --history[=N]      écrit les couleurs capturées, la plus récente d'abord\n"
         "                     (les N plus récentes)\n"
         "  --export=FICHIER   écrit l'historique en palette, au format de l'extension du\n"
         "                     fichier (" +
         PaletteFormatNames() +
         ") ;\n"
         "                     - pour la sortie standard, avec --export-format=FORMAT\n"
         "  --clear-history    vide l'historique\n"
         "  --no-history       avec --pick ou la fenêtre : rien n'entre dans l'historique\n"
         "  --loupe            avec --pick ou la fenêtre : la loupe près du pointeur (F2\n"
         "                     la montre ou la cache dans la fenêtre)\n"
         "  --average=N        la moyenne du carré de N x N pixels autour du point, N impair\n"
         "                     de 1 à 15 ; 1 par défaut\n"
         "  --contrast A B     écrit le rapport de contraste WCAG de deux couleurs et les\n"
         "                     niveaux atteints : AA, AAA, et pour le grand texte\n"
         "                     AA-grand, AAA-grand ; avec --pick, --contrast=B l'écrit\n"
         "                     après la couleur choisie\n"
         "  -h, --help         affiche cette aide\n"
         "  --version          affiche la version\n"
         "\n"
         "Pendant --pick : flèches 1 pixel, Maj+flèches 10 pixels, Entrée, Espace ou clic\n"
         "pour capturer, Échap pour abandonner, + et - ou la molette pour le zoom.\n"
         "Exemples : vermandol --pick --copy --loupe ; vermandol --at 100,200 --format=oklch ;\n"
         "vermandol --export=couleurs.gpl ; vermandol --contrast \"#777777\" FFFFFF\n"
         "État de sortie : 0 couleur écrite, 1 aucune couleur (fenêtre fermée avant une\n"
         "capture, point hors des écrans, écran illisible), historique illisible ou\n"
         "fichier impossible à écrire, 2 ligne de commande incorrecte.\n";
}

std::string UsageHint() { return "Essayez « vermandol --help »."; }

}  // namespace vermandol
