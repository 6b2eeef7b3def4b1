#include <langinfo.h>
#include <locale.h>  // NOLINT(modernize-deprecated-headers): POSIX newlocale, not in <clocale>

#include <string>

#include "runtime/cp1252.h"
#include "runtime/locale.h"

namespace vermandol {

void LoadDecimalSeparatorFromLocale() {
  char separator = '.';
  // A locale object of its own: the process's C locale, which the GUI library may have set,
  // stays as it is.
  locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric != static_cast<locale_t>(nullptr)) {
    const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
    if (radix != nullptr) {
      const std::string bytes = radix;
      const std::string cp1252 = bytes.size() == 1 ? bytes : Utf8ToCp1252(bytes);
      if (cp1252.size() == 1 && cp1252[0] != '?') separator = cp1252[0];
    }
    freelocale(numeric);
  }
  SetDecimalSeparator(separator);
}

}  // namespace vermandol
