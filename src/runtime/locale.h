#pragma once

namespace vermandol {

// The decimal separator of the user's regional settings, as read by
// LoadDecimalSeparatorFromLocale(); '.' until then or when the locale gives none.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
// Reads the separator from the user's locale (LC_NUMERIC of the environment on Linux, the
// user's regional settings on Windows) without changing the process's C locale.
void LoadDecimalSeparatorFromLocale();

}  // namespace vermandol
