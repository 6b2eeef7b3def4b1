/*
 * The wide environment is read so that folder names outside the ANSI code page survive.
 */
#include <cstdlib>

#include "settings/settings_file.h"

namespace vermandol {

std::filesystem::path DefaultUserConfigDir() {
  const wchar_t* appData = ::_wgetenv(L"APPDATA");
  if (appData != nullptr && appData[0] != L'\0') return std::filesystem::path(appData);
  return {};
}

}  // namespace vermandol
