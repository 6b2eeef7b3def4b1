#pragma once

namespace vermandol::os {

enum class Session { X11, Wayland };

// The kind of desktop session, from XDG_SESSION_TYPE first, then WAYLAND_DISPLAY: a session
// that says it is X11 stays X11 even when a nested Wayland compositor runs in it.
Session DetectSession(const char* sessionType, const char* waylandDisplay);
Session CurrentSession();

}  // namespace vermandol::os
