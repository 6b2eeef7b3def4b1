#pragma once
#include <string>

namespace vermandol {

// What the window system that the GUI is going to start on lacks, in French and UTF-8, for
// standard error; empty when nothing is missing. Asked before the GUI starts: Qt ends the
// process on its own, without a word of ours, when its platform cannot start.
std::string MissingDisplayReason();

}  // namespace vermandol
