#pragma once
#include <cstdint>

namespace vermandol::os {

// The virtual-key code (loupe/session_keys.h) of an xkb keysym, for the pick session's rules;
// 0 for a key they do not name. Both Enters are Return, as on Windows.
std::uint16_t VirtualKeyOfKeysym(std::uint32_t keysym);

}  // namespace vermandol::os
