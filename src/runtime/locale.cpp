#include "runtime/locale.h"

namespace vermandol {
namespace {

// Read and written on the GUI thread only, like the run time's own format settings.
char g_decimalSeparator = '.';

}  // namespace

char DecimalSeparator() { return g_decimalSeparator; }

void SetDecimalSeparator(char separator) { g_decimalSeparator = separator; }

}  // namespace vermandol
