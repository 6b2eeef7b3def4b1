#include <windows.h>

#include <string>

#include "runtime/cp1252_win32.h"
#include "runtime/locale.h"

namespace vermandol {

void LoadDecimalSeparatorFromLocale() {
  char separator = '.';
  wchar_t buffer[8] = {};
  // The first character of the regional settings' separator, when Windows-1252 has it.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 1) {
    const std::string first = FromWide(std::wstring_view(buffer, 1));
    if (first != "?") separator = first[0];
  }
  SetDecimalSeparator(separator);
}

}  // namespace vermandol
