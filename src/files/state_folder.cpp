/*
 * Picks the state folder from two environment values, XDG_STATE_HOME before HOME, passing over one
 * that is null, empty or relative.
 */
#include "files/state_folder.h"

namespace vermandol {
namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::filesystem::path UserStateDirFrom(const char* xdgStateHome, const char* home) {
  if (IsAbsolute(xdgStateHome)) return std::filesystem::path(xdgStateHome);
  if (IsAbsolute(home)) return std::filesystem::path(home) / ".local" / "state";
  return {};
}

}  // namespace vermandol
