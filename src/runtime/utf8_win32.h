#pragma once
#include <string>
#include <string_view>

// UTF-8, in which the command line speaks, and Windows' UTF-16: the console's output, the
// arguments, the paths they name. Through the system's conversions.
namespace vermandol {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace vermandol
