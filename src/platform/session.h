#pragma once
#include <functional>
#include <string_view>

namespace vermandol::os {

enum class Session { X11, Wayland };

// The kind of desktop session, from XDG_SESSION_TYPE first, then WAYLAND_DISPLAY: a session
// that says it is X11 stays X11 even when a nested Wayland compositor runs in it.
Session DetectSession(const char* sessionType, const char* waylandDisplay);
Session CurrentSession();

// Whether the window is shown by an X server, XWayland included. `qtPlatform` is the platform
// Qt runs on or, before it starts, QT_QPA_PLATFORM, whose first entry Qt tries first; without
// one Qt follows the session.
bool IsX11(std::string_view qtPlatform, Session session = CurrentSession());

// How --pick and --at reach the screen: through the window's platform (X11, the desktop's
// screen cast), or on overlays of their own where a Wayland compositor offers the layer shell
// and screencopy. `offersOverlay` asks the compositor, in a Wayland session only.
enum class ReadPath { Window, Overlay };
ReadPath DetectReadPath(Session session, const std::function<bool()>& offersOverlay);

}  // namespace vermandol::os
