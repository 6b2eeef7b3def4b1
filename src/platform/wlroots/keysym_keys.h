#pragma once
#include <cstdint>

namespace vermandol::os {

// The virtual-key code (loupe/session_keys.h) of an X11 or xkb keysym (the same numbers), for
// the pick session's rules on X11 and on the layer shell; 0 for a key they do not name. Both
// Enters are Return, as on Windows; the main keyboard's + and - are the keys that carry them on
// a US layout.
std::uint16_t VirtualKeyOfKeysym(std::uint32_t keysym);

}  // namespace vermandol::os
