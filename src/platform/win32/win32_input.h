#pragma once
#include <windows.h>

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/platform.h"

namespace vermandol::os {

// The pointer's moves as they happen and a pick session's keys, clicks and wheel, from the
// system's low-level hooks. The hooks run on the thread of the windows, inside its message
// loop, for every event of the system: they only note what came and post one message to a
// window of their own, which tells the program once the hook has returned.
class Win32Input {
 public:
  Win32Input();
  Win32Input(const Win32Input&) = delete;
  Win32Input& operator=(const Win32Input&) = delete;
  ~Win32Input();

  // The mouse hook while `moved` is set: every move, and nothing while the pointer rests.
  bool Follow(std::function<void(Point)> moved);
  // The keyboard hook and the mouse hook: every key, button and wheel notch is the session's
  // and goes no further; `input` hears of the keys, the left button and the wheel. The
  // releases of keys and buttons held before stay the system's, so that none stays down for
  // the program that had it.
  bool Take(const SessionInput& input);
  void Release();

  // For the hooks.
  bool OnKey(WPARAM message, const KBDLLHOOKSTRUCT& key);
  bool OnMouse(WPARAM message, const MSLLHOOKSTRUCT& mouse);

 private:
  struct Event {
    enum class Kind { Key, Click, Wheel } kind = Kind::Key;
    std::uint16_t key = 0;
    char typed = 0;
    bool shift = false;
    int notches = 0;
  };

  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Wake();
  void Deliver();
  void UpdateMouseHook();
  bool Held(int key, int left, int right) const;

  HWND m_window = nullptr;
  HHOOK m_keyboardHook = nullptr;
  HHOOK m_mouseHook = nullptr;
  bool m_woken = false;

  std::function<void(Point)> m_moved;
  // Where the last move since the last report went.
  std::optional<Point> m_movedTo;
  std::optional<Point> m_reported;

  std::optional<SessionInput> m_input;
  std::deque<Event> m_events;
  // The keys whose key-down the session took: their key-ups are its own too.
  std::bitset<256> m_taken;
  // The same for the mouse's buttons.
  std::bitset<5> m_buttonsTaken;
  int m_wheelRest = 0;
};

}  // namespace vermandol::os
