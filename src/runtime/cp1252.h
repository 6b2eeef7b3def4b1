#pragma once
#include <string>
#include <string_view>

namespace vermandol {

// Texts are Windows-1252 bytes inside the program; the GUI and the sources speak UTF-8, and
// Windows' wide functions UTF-16. Characters that Windows-1252 cannot hold become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view cp1252);
// One code unit per byte: every character of Windows-1252 lies in the basic plane. A surrogate,
// paired or not, stands for a character outside Windows-1252.
std::u16string Cp1252ToUtf16(std::string_view cp1252);
std::string Utf16ToCp1252(std::u16string_view utf16);

}  // namespace vermandol
