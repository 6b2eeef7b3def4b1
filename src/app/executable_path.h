#pragma once
#include <filesystem>

namespace vermandol {

// Full path of the running executable; the settings file is found beside it.
std::filesystem::path RunningExecutablePath();

}  // namespace vermandol
