#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vermandol {

// Gives the command line its standard output and error: a Windows program built for the GUI
// has none of its own and borrows the console of the one that started it, when there is one.
void AttachParentConsole();
// The arguments after the program's name, in UTF-8: on Windows from the command line's UTF-16,
// which keeps the characters that the user's code page has not.
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Writes UTF-8 text as it stands to standard output or standard error.
void WriteOutput(std::string_view utf8);
void WriteError(std::string_view utf8);

}  // namespace vermandol
