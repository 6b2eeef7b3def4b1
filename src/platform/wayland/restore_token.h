#pragma once
#include <filesystem>
#include <string>

namespace vermandol::os {

// The file that keeps the screen-cast permission between runs: in the user's state folder
// ($XDG_STATE_HOME, else ~/.local/state), never in the settings file. Empty when neither
// variable gives an absolute folder.
std::filesystem::path RestoreTokenPath(const char* xdgStateHome, const char* home);
std::filesystem::path RestoreTokenPath();

// The token kept in `file`; empty when there is none or it is not one the portal could have
// given (too long, or with characters other than visible ASCII).
std::string ReadRestoreToken(const std::filesystem::path& file);
// Replaces the kept token in one step, readable by the user alone; false when it cannot.
bool WriteRestoreToken(const std::filesystem::path& file, const std::string& token);

}  // namespace vermandol::os
