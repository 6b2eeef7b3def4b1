#pragma once
#include <cstdint>

#include "toolkit/toolkit.h"

// Kept free of windows.h, so that the mapping is tested on every build.
namespace vermandol::tk::win32 {

// The flags of the system colour dialog call for the dialog's Options: an initial colour, the
// hook that lets a test see the dialog, and one flag per option.
constexpr std::uint32_t ColorDialogFlags(std::uint8_t options) {
  constexpr std::uint32_t kRgbInit = 0x1;
  constexpr std::uint32_t kFullOpen = 0x2;
  constexpr std::uint32_t kPreventFullOpen = 0x4;
  constexpr std::uint32_t kShowHelp = 0x8;
  constexpr std::uint32_t kEnableHook = 0x10;
  constexpr std::uint32_t kSolidColor = 0x80;
  constexpr std::uint32_t kAnyColor = 0x100;
  std::uint32_t flags = kRgbInit | kEnableHook;
  if (options & cdFullOpen) flags |= kFullOpen;
  if (options & cdPreventFullOpen) flags |= kPreventFullOpen;
  if (options & cdShowHelp) flags |= kShowHelp;
  if (options & cdSolidColor) flags |= kSolidColor;
  if (options & cdAnyColor) flags |= kAnyColor;
  return flags;
}

}  // namespace vermandol::tk::win32
