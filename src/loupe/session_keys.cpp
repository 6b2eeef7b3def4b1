/*
 * Translates a key press into a session command, trying the virtual-key code first, then the typed
 * character, and last the key's US position.
 */
#include "loupe/session_keys.h"

namespace vermandol {

SessionKey SessionKeyOf(std::uint16_t virtualKey, char typed) {
  switch (virtualKey) {
    case kKeyLeft:
      return SessionKey::Left;
    case kKeyRight:
      return SessionKey::Right;
    case kKeyUp:
      return SessionKey::Up;
    case kKeyDown:
      return SessionKey::Down;
    case kKeyReturn:
    case kKeySpace:
      return SessionKey::Capture;
    case kKeyEscape:
      return SessionKey::Cancel;
    case kKeyAdd:
      return SessionKey::ZoomIn;
    case kKeySubtract:
      return SessionKey::ZoomOut;
    case kKeyF2:
      return SessionKey::ToggleLoupe;
    default:
      break;
  }
  if (typed == '+') return SessionKey::ZoomIn;
  if (typed == '-') return SessionKey::ZoomOut;
  // Position counts only without a character: where a layout puts another character on this key,
  // it must not zoom.
  if (typed == 0 && virtualKey == kKeyOemPlus) return SessionKey::ZoomIn;
  if (typed == 0 && virtualKey == kKeyOemMinus) return SessionKey::ZoomOut;
  return SessionKey::None;
}

}  // namespace vermandol
