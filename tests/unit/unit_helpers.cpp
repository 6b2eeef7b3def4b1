/*
 * Turns colours, Windows-1252 texts and exceptions into readable UTF-8 for failure messages,
 * builds expected error messages and moves files in and out as raw bytes. Texts stay in
 * Windows-1252 until Show converts them for printing. Catch makes a comparable Thrown value of a
 * call's outcome, which its PrintTo prints through Show.
 */
#include "unit_helpers.h"

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>

#include "runtime/cp1252.h"
#include "runtime/exceptions.h"

namespace vermandol::test {

void PrintTo(const Colour& colour, std::ostream* os) {
  std::ostringstream text;
  text << '#' << std::uppercase << std::hex << std::setfill('0') << std::setw(2)
       << GetRed(colour.value) << std::setw(2) << GetGreen(colour.value) << std::setw(2)
       << GetBlue(colour.value);
  // Keeps values that differ in the top byte alone apart: 0x00FFFFFF prints as #FFFFFF, 0xFFFFFFFF
  // as #FFFFFF (top byte FF).
  if ((colour.value >> 24) != 0)
    text << " (top byte " << std::setw(2) << (colour.value >> 24) << ")";
  *os << text.str();
}

std::string Show(std::string_view cp1252) {
  std::string out = "«";
  // Going byte by byte is sound after the conversion, as no byte of a multi-byte UTF-8 character
  // equals a control character.
  for (const char c : Cp1252ToUtf8(cp1252)) {
    switch (c) {
      case '\r':
        out += "<CR>";
        break;
      case '\n':
        out += "<LF>";
        break;
      case '\t':
        out += "<TAB>";
        break;
      case '\x1a':
        out += "<26>";
        break;
      case '\0':
        out += "<NUL>";
        break;
      default:
        out += c;
    }
  }
  return out + "»";
}

void PrintTo(const Thrown& thrown, std::ostream* os) {
  *os << thrown.type;
  if (thrown.type != "nothing") *os << ' ' << Show(thrown.message);
}

Thrown Catch(const std::function<void()>& call) {
  // The first handler that fits wins, so the specific types must stand before the general ones or
  // they would be reported under the general name.
  try {
    call();
  } catch (const EConvertError& e) {
    return {"EConvertError", e.Message()};
  } catch (const EWin32Error& e) {
    return {"EWin32Error", e.Message()};
  } catch (const Exception& e) {
    return {"Exception", e.Message()};
  } catch (const std::exception& e) {
    return {"std::exception", e.what()};
  }
  return kNothing;
}

namespace {

// The text in quotes and the rest of the message, written in UTF-8.
std::string Quoted(std::string_view text, const char* restUtf8) {
  // Adds the opening quote; restUtf8 brings the closing one. The text goes in unconverted because
  // it is Windows-1252 already.
  std::string message(1, '\'');
  message += text;
  message += Utf8ToCp1252(restUtf8);
  return message;
}

}  // namespace

std::string NotAnInteger(std::string_view text) {
  return Quoted(text, "' n'est pas une valeur entière correcte");
}

std::string NotAFloat(std::string_view text) {
  return Quoted(text, "' n'est pas une valeur en virgule flottante correcte");
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // An empty file gives an empty string instead, so the two cases stay distinct.
  if (!in) return "<missing>";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string CrLfTimes(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += "\r\n";
  return bytes;
}

bool UnderCi() {
  const char* ci = std::getenv("CI");
  // The null test comes first because a string_view must not be built from a null pointer.
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace vermandol::test
