/*
 * Resolves the /proc/self/exe link, giving an empty path when it cannot be read.
 */
#include <system_error>

#include "app/executable_path.h"

namespace vermandol {

std::filesystem::path RunningExecutablePath() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

}  // namespace vermandol
