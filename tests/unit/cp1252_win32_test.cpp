#include "runtime/cp1252_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace vermandol {
namespace {

// Windows' own conversion from its code page 1252 is the one that the program's must match.
TEST(Cp1252Win32, EveryByteAsWindowsConvertsIt) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::wstring windows(all.size(), L'\0');
  windows.resize(static_cast<std::size_t>(
      MultiByteToWideChar(1252, 0, all.data(), static_cast<int>(all.size()), windows.data(),
                          static_cast<int>(windows.size()))));
  EXPECT_EQ(Wide(all), windows);
  EXPECT_EQ(FromWide(windows), all);
}

}  // namespace
}  // namespace vermandol
