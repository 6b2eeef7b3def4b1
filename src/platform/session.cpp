#include "platform/session.h"

#include <cstdlib>
#include <string_view>

namespace vermandol::os {

Session DetectSession(const char* sessionType, const char* waylandDisplay) {
  const std::string_view type = sessionType != nullptr ? sessionType : "";
  if (type == "x11") return Session::X11;
  if (type == "wayland") return Session::Wayland;
  // Reached for a missing type or one such as "tty".
  return waylandDisplay != nullptr && *waylandDisplay != '\0' ? Session::Wayland : Session::X11;
}

Session CurrentSession() {
  return DetectSession(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"));
}

bool IsX11(std::string_view qtPlatform, Session session) {
  if (qtPlatform.empty()) return session == Session::X11;
  // "xcb;wayland", "xcb:option=value": the name before the first list entry's options.
  const std::string_view first = qtPlatform.substr(0, qtPlatform.find(';'));
  return first.substr(0, first.find(':')) == "xcb";
}

ReadPath DetectReadPath(Session session, const std::function<bool()>& offersOverlay) {
  // The window's path wherever it follows the pointer: GNOME and KDE Plasma keep the screen
  // cast, which offers no overlay.
  if (session == Session::Wayland && offersOverlay()) return ReadPath::Overlay;
  return ReadPath::Window;
}

}  // namespace vermandol::os
