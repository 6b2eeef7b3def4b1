#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "colour/colorref.h"

namespace vermandol::test {

// A colour that prints as #RRGGBB in failure messages instead of as a number.
struct Colour {
  ColorRef value;
  bool operator==(const Colour&) const = default;
};
void PrintTo(const Colour& colour, std::ostream* os);

// A Windows-1252 text shown as UTF-8 between « », with the control characters spelt out.
std::string Show(std::string_view cp1252);

// What a call threw: the most derived of our exception types and its message.
struct Thrown {
  std::string type;
  std::string message;
  bool operator==(const Thrown&) const = default;
};
void PrintTo(const Thrown& thrown, std::ostream* os);
Thrown Catch(const std::function<void()>& call);
inline const Thrown kNothing{"nothing", ""};

// The conversion errors' messages for a text, in Windows-1252.
std::string NotAnInteger(std::string_view text);
std::string NotAFloat(std::string_view text);

// The whole content of a file as bytes; "<missing>" when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// n empty settings lines.
std::string CrLfTimes(int n);

// Whether the tests run under CI (CI=true), where every tool they use has been installed.
bool UnderCi();

}  // namespace vermandol::test

// A test that cannot run for want of a tool (Xvfb, openbox, dbus-daemon ...) skips; under CI it
// fails instead, so that a missing install step is caught, not hidden. Ends the test or SetUp.
#define SKIP_OR_FAIL_UNDER_CI(reason)                                           \
  do {                                                                          \
    if (::vermandol::test::UnderCi()) GTEST_FAIL() << (reason) << " (CI=true)"; \
    GTEST_SKIP() << (reason);                                                   \
  } while (false)
