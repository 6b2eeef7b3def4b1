#pragma once
#include <string_view>

namespace vermandol {

// Gives the command line its standard output and error: a Windows program built for the GUI
// has none of its own and borrows the console of the one that started it, when there is one.
void AttachParentConsole();
// Writes UTF-8 text as it stands to standard output or standard error.
void WriteOutput(std::string_view utf8);
void WriteError(std::string_view utf8);

}  // namespace vermandol
