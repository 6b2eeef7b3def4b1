#include <windows.h>

#include "runtime/locale.h"

namespace vermandol {

void LoadDecimalSeparatorFromLocale() {
  char separator = '.';
  char buffer[8] = {};
  // The regional settings' separator, in the ANSI code page the program's texts use.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer) > 1 &&
      buffer[0] != '\0') {
    separator = buffer[0];
  }
  SetDecimalSeparator(separator);
}

}  // namespace vermandol
