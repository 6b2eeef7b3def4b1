#include "platform/wlroots/keysym_keys.h"

#include "loupe/session_keys.h"

namespace vermandol::os {

std::uint16_t VirtualKeyOfKeysym(std::uint32_t keysym) {
  // X11's keysyms, which xkbcommon's are.
  switch (keysym) {
    case 0xff0d:  // Return
    case 0xff8d:  // KP_Enter
      return kKeyReturn;
    case 0xff1b:  // Escape
      return kKeyEscape;
    case 0x0020:  // space
    case 0xff80:  // KP_Space
      return kKeySpace;
    case 0xff51:  // Left
    case 0xff96:  // KP_Left
      return kKeyLeft;
    case 0xff52:  // Up
    case 0xff97:  // KP_Up
      return kKeyUp;
    case 0xff53:  // Right
    case 0xff98:  // KP_Right
      return kKeyRight;
    case 0xff54:  // Down
    case 0xff99:  // KP_Down
      return kKeyDown;
    case 0xffab:  // KP_Add
      return kKeyAdd;
    case 0xffad:  // KP_Subtract
      return kKeySubtract;
    case 0xffbf:  // F2
      return kKeyF2;
    case 0x002b:  // plus
    case 0x003d:  // equal
      return kKeyOemPlus;
    case 0x002d:  // minus
      return kKeyOemMinus;
    default:
      return 0;
  }
}

}  // namespace vermandol::os
