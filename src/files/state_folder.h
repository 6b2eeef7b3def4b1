#pragma once
#include <filesystem>

namespace vermandol {

// The per-user folder of what a program keeps between runs that is neither settings nor
// cache: $XDG_STATE_HOME when it is an absolute path, else ~/.local/state, on Linux;
// %LOCALAPPDATA% on Windows. Empty when the environment names none.
std::filesystem::path DefaultUserStateDir();

// The Linux rule, from the values of XDG_STATE_HOME and HOME (null when unset).
std::filesystem::path UserStateDirFrom(const char* xdgStateHome, const char* home);

}  // namespace vermandol
