/*
 * Reads the environment at each call and does not check that the folder exists; an empty HOME
 * counts as unset.
 */
#include <cstdlib>

#include "settings/settings_file.h"

namespace vermandol {

std::filesystem::path DefaultUserConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".config";
  return {};
}

}  // namespace vermandol
