/*
 * Finds out before Qt starts whether an X11 start would reach its server: the environment decides
 * if X11 is concerned at all, then a trial connection is opened and closed at once.
 */
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/display_check.h"

namespace vermandol {
namespace {

// An unset variable and an empty one both give an empty view, so one test covers the two.
std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

// Whether Qt tries its X11 platform first: the one named first in QT_QPA_PLATFORM, else the
// default outside a Wayland session.
bool QtStartsOnX11() {
  const std::string_view chosen = Variable("QT_QPA_PLATFORM");
  // Only the start of the list counts: "xcb;wayland" is checked, "wayland;xcb" is not.
  if (!chosen.empty()) return chosen.substr(0, 3) == "xcb";
  return Variable("WAYLAND_DISPLAY").empty() && Variable("XDG_SESSION_TYPE") != "wayland";
}

}  // namespace

std::string MissingDisplayReason() {
  if (!QtStartsOnX11()) return {};
  const std::string_view name = Variable("DISPLAY");
  if (name.empty())
    return "Vermandol : aucun affichage X11 n'est indiqué (la variable DISPLAY est vide) ; "
           "lancez-le depuis une session graphique X11.";
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return "Vermandol : impossible de se connecter à l'affichage X11 « " + std::string(name) +
           " » (la variable DISPLAY) : aucun serveur X n'y répond, ou il refuse la connexion.";
  XCloseDisplay(display);
  return {};
}

}  // namespace vermandol
