#pragma once
#include <string>
#include <string_view>

namespace vermandol {

// Texts are Windows-1252 bytes inside the program; the GUI and the sources speak UTF-8.
// Characters that Windows-1252 cannot hold become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view cp1252);

}  // namespace vermandol
