#pragma once
#include <cstdint>

namespace vermandol {

// What a key does in a pick session and to the loupe.
enum class SessionKey {
  None,  // not one of the session's keys
  Left,  // the arrows nudge the sampled point
  Right,
  Up,
  Down,
  Capture,      // Enter, keypad Enter, Space
  Cancel,       // Escape
  ZoomIn,       // + on either keyboard
  ZoomOut,      // - on either keyboard
  ToggleLoupe,  // F2
};

// Virtual-key codes (as Windows numbers them) of the keys the session knows.
inline constexpr std::uint16_t kKeyReturn = 0x0D;
inline constexpr std::uint16_t kKeyEscape = 0x1B;
inline constexpr std::uint16_t kKeySpace = 0x20;
inline constexpr std::uint16_t kKeyLeft = 0x25;
inline constexpr std::uint16_t kKeyUp = 0x26;
inline constexpr std::uint16_t kKeyRight = 0x27;
inline constexpr std::uint16_t kKeyDown = 0x28;
inline constexpr std::uint16_t kKeyAdd = 0x6B;       // keypad +
inline constexpr std::uint16_t kKeySubtract = 0x6D;  // keypad -
inline constexpr std::uint16_t kKeyF2 = 0x71;
inline constexpr std::uint16_t kKeyOemPlus = 0xBB;
inline constexpr std::uint16_t kKeyOemMinus = 0xBD;

// The session's meaning of a key: `virtualKey` as above, `typed` the character the key types
// with the user's keyboard layout, 0 when it types none or the backend cannot tell. The main
// keyboard's + and - are known by their character, as they lie on other keys in other layouts;
// without a character, by the keys that carry them on a US layout.
SessionKey SessionKeyOf(std::uint16_t virtualKey, char typed);

}  // namespace vermandol
