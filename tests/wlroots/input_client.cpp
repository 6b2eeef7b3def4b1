// The seat's pointer and keyboard for the tests of the pick on the layer shell: a headless
// compositor has none, and a device made only when a key is to be typed loses the first key
// to the seat's change of keyboard. Both are made at the start and kept; the test drives them
// with lines on stdin, each answered with "ok" once the compositor has taken it:
//   key NAME [NAME...]   presses and releases each key (xkb keysym names; "Shift+Right")
//   press NAME, release NAME   one half of it, for a key held down
//   click                presses and releases the left button
//   move DX DY           moves the pointer by DX, DY
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* pointers = nullptr;
zwp_virtual_keyboard_manager_v1* keyboards = nullptr;

const wl_registry_listener kRegistryListener = {
    [](void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
      const std::string which = interface;
      if (which == wl_seat_interface.name && seat == nullptr)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
      else if (which == zwlr_virtual_pointer_manager_v1_interface.name)
        pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
      else if (which == zwp_virtual_keyboard_manager_v1_interface.name)
        keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    },
    [](void*, wl_registry*, std::uint32_t) {}};

std::uint32_t clock_ms = 1;

// The key code (the kernel's) that types `keysym` on the first level of the keymap.
int KeyCodeOf(xkb_keymap* keymap, xkb_keysym_t keysym) {
  for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap);
       ++code) {
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
    for (int i = 0; i < count; ++i)
      if (syms[i] == keysym) return static_cast<int>(code) - 8;
  }
  return -1;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "input: no compositor\n");
    return 1;
  }
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, nullptr);
  wl_display_roundtrip(display);
  if (seat == nullptr || pointers == nullptr || keyboards == nullptr) {
    std::fprintf(stderr, "input: the compositor lacks the virtual pointer or keyboard\n");
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers, seat);
  zwp_virtual_keyboard_v1* keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards, seat);

  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  const std::size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) return 1;
  zwp_virtual_keyboard_v1_keymap(keyboard, XKB_KEYMAP_FORMAT_TEXT_V1, fd,
                                 static_cast<std::uint32_t>(size));
  close(fd);
  std::free(text);
  const std::uint32_t shiftMask = 1U << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
  zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
  wl_display_roundtrip(display);
  std::printf("ok\n");
  std::fflush(stdout);

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    bool known = true;
    if (command == "key" || command == "press" || command == "release") {
      std::string name;
      while (words >> name) {
        const bool shift = name.rfind("Shift+", 0) == 0;
        if (shift) name = name.substr(6);
        const int code = KeyCodeOf(keymap, xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS));
        if (code < 0) {
          known = false;
          break;
        }
        if (shift) zwp_virtual_keyboard_v1_modifiers(keyboard, shiftMask, 0, 0, 0);
        if (command != "release")
          zwp_virtual_keyboard_v1_key(keyboard, clock_ms++, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        if (command != "press")
          zwp_virtual_keyboard_v1_key(keyboard, clock_ms++, code, WL_KEYBOARD_KEY_STATE_RELEASED);
        if (shift) zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
      }
    } else if (command == "click") {
      zwlr_virtual_pointer_v1_button(pointer, clock_ms++, BTN_LEFT,
                                     WL_POINTER_BUTTON_STATE_PRESSED);
      zwlr_virtual_pointer_v1_frame(pointer);
      zwlr_virtual_pointer_v1_button(pointer, clock_ms++, BTN_LEFT,
                                     WL_POINTER_BUTTON_STATE_RELEASED);
      zwlr_virtual_pointer_v1_frame(pointer);
    } else if (command == "move") {
      double dx = 0, dy = 0;
      words >> dx >> dy;
      zwlr_virtual_pointer_v1_motion(pointer, clock_ms++, wl_fixed_from_double(dx),
                                     wl_fixed_from_double(dy));
      zwlr_virtual_pointer_v1_frame(pointer);
    } else {
      known = false;
    }
    wl_display_roundtrip(display);
    std::printf(known ? "ok\n" : "unknown\n");
    std::fflush(stdout);
  }
  return 0;
}
