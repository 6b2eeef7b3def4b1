#include "app/display_check.h"

namespace vermandol {

// A Windows desktop is always there for a program that the user starts.
std::string MissingDisplayReason() { return {}; }

}  // namespace vermandol
