#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// After the standard headers: Xlibint.h defines min and max as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/extensions/randr.h>
#include <X11/extensions/randrproto.h>
#undef min
#undef max

#include "platform/monitors.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "platform/x11/true_color.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_platform.h"
#include "platform/x11/xsettings.h"
#include "runtime/clock.h"
#include "runtime/cp1252.h"
#include "runtime/exceptions.h"

namespace vermandol::os {
namespace {

// Xlib's default error handler ends the process, and the handler in force belongs to whoever
// set it last (Qt's xcb plugin sets its own). A request that may fail runs inside a trap that
// records the error instead, then puts the previous handler back.
class ErrorTrap {
 public:
  ErrorTrap() : m_previous(XSetErrorHandler(&Record)) { s_failed = false; }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  ~ErrorTrap() { XSetErrorHandler(m_previous); }

  // Asynchronous requests report their errors later: sync first to collect them.
  bool Failed(Display* display, bool sync) {
    if (sync) XSync(display, False);
    return s_failed;
  }

 private:
  static int Record(Display*, XErrorEvent*) {
    s_failed = true;
    return 0;
  }
  static inline bool s_failed = false;
  XErrorHandler m_previous;
};

// Why no X11 display could be opened, in French and UTF-8.
std::string NoDisplayMessage() {
  const std::string_view name = XDisplayName(nullptr);
  if (name.empty())
    return "Vermandol : aucun affichage X11 n'est indiqué (la variable DISPLAY est vide) ; "
           "lancez-le depuis une session graphique X11.";
  return "Vermandol : impossible de se connecter à l'affichage X11 « " + std::string(name) +
         " » (la variable DISPLAY) : aucun serveur X n'y répond, ou il refuse la connexion.";
}

// RandR 1.5's monitors, the main one first: the primary one, else the one at the origin, else
// the first. Asked in the protocol directly, which spares loading libXrandr (and libXext) for
// one request; false when the server has no RandR 1.5 or lists no monitor.
// Xlib's request macros expect the connection to be called dpy.
bool ReadMonitors(Display* dpy, Window root, std::vector<Rect>& rects) {
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(dpy, RANDR_NAME, &opcode, &event, &error)) return false;

  LockDisplay(dpy);
  xRRQueryVersionReq* version = nullptr;
  GetReq(RRQueryVersion, version);
  version->reqType = static_cast<CARD8>(opcode);
  version->randrReqType = X_RRQueryVersion;
  version->majorVersion = 1;
  version->minorVersion = 5;
  xRRQueryVersionReply versionReply{};
  const bool versionRead = _XReply(dpy, reinterpret_cast<xReply*>(&versionReply), 0, xTrue);
  UnlockDisplay(dpy);
  SyncHandle();
  if (!versionRead || versionReply.majorVersion < 1 ||
      (versionReply.majorVersion == 1 && versionReply.minorVersion < 5))
    return false;

  LockDisplay(dpy);
  xRRGetMonitorsReq* request = nullptr;
  GetReq(RRGetMonitors, request);
  request->reqType = static_cast<CARD8>(opcode);
  request->randrReqType = X_RRGetMonitors;
  request->window = static_cast<CARD32>(root);
  request->get_active = xTrue;
  xRRGetMonitorsReply reply{};
  std::vector<unsigned char> data;
  bool read = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xFalse);
  if (read) {
    data.resize(static_cast<std::size_t>(reply.length) * 4);
    if (!data.empty())
      _XRead(dpy, reinterpret_cast<char*>(data.data()), static_cast<long>(data.size()));
  }
  UnlockDisplay(dpy);
  SyncHandle();
  if (!read) return false;

  std::vector<xRRMonitorInfo> monitors;
  std::size_t offset = 0;
  for (CARD32 i = 0; i < reply.nmonitors && offset + sz_xRRMonitorInfo <= data.size(); ++i) {
    xRRMonitorInfo monitor;
    std::memcpy(&monitor, data.data() + offset, sz_xRRMonitorInfo);
    offset += sz_xRRMonitorInfo + std::size_t{monitor.noutput} * 4;
    monitors.push_back(monitor);
  }
  const auto pick = [&](auto&& wanted) {
    return std::find_if(monitors.begin(), monitors.end(), wanted);
  };
  auto chosen = pick([](const xRRMonitorInfo& m) { return m.primary != 0; });
  if (chosen == monitors.end())
    chosen = pick([](const xRRMonitorInfo& m) { return m.x == 0 && m.y == 0; });
  if (chosen == monitors.end()) chosen = monitors.begin();
  if (chosen == monitors.end() || chosen->width == 0 || chosen->height == 0) return false;
  rects.clear();
  rects.push_back({chosen->x, chosen->y, chosen->width, chosen->height});
  for (auto m = monitors.begin(); m != monitors.end(); ++m) {
    if (m != chosen && m->width != 0 && m->height != 0)
      rects.push_back({m->x, m->y, m->width, m->height});
  }
  return true;
}

// X11 coordinates on the wire are 16-bit.
int ClampToWire(int v) { return std::clamp(v, -32768, 32767); }

class X11Platform final : public Platform {
 public:
  explicit X11Platform(bool insideWayland)
      : m_display(XOpenDisplay(nullptr)), m_insideWayland(insideWayland) {
    if (m_display == nullptr) return;
    const int screen = DefaultScreen(m_display);
    m_root = RootWindow(m_display, screen);
    m_colormap = DefaultColormap(m_display, screen);
    Visual* visual = DefaultVisual(m_display, screen);
    m_trueColor = visual->c_class == TrueColor;
    m_channels = {PixelChannel(visual->red_mask), PixelChannel(visual->green_mask),
                  PixelChannel(visual->blue_mask)};
    m_rootSize = {DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)};
    m_netWmState = XInternAtom(m_display, "_NET_WM_STATE", False);
    m_netWmStateAbove = XInternAtom(m_display, "_NET_WM_STATE_ABOVE", False);
  }

  ~X11Platform() override {
    m_input.reset();
    if (m_display != nullptr) XCloseDisplay(m_display);
  }

  Point CursorPos() override {
    Point p;
    if (!GetCursorPos(p)) throw EWin32Error(Utf8ToCp1252(CursorFailure()));
    return p;
  }

  bool GetCursorPos(Point& position) override {
    if (m_display == nullptr) return false;
    FinishPendingTopmost();
    // A tick asks for the cursor twice in a row, microseconds apart: one round trip serves
    // both. An answer is given out to the ask right after the one that queried it, within
    // 2 ms, and never across a pixel read or a move; the ask that follows always queries.
    const auto now = Clock::Now();
    const bool partner = m_cursorReusable;
    m_cursorReusable = false;
    if (partner && now - m_cursorTime < kCursorReuse) {
      position = m_cursor;
      return true;
    }
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    // False when the pointer is on another screen of the display.
    if (!XQueryPointer(m_display, m_root, &root, &child, &rootX, &rootY, &winX, &winY, &mask))
      return false;
    m_cursor = {rootX, rootY};
    m_cursorTime = now;
    m_cursorReusable = !partner;
    position = m_cursor;
    return true;
  }

  void SetCursorPos(int x, int y) override {
    if (m_display == nullptr) return;
    m_cursorReusable = false;
    XWarpPointer(m_display, None, m_root, 0, 0, 0, 0, ClampToWire(x), ClampToWire(y));
    XFlush(m_display);
  }

  ColorRef ReadScreenPixel(int x, int y) override {
    m_cursorReusable = false;
    if (m_display == nullptr || x < 0 || y < 0) return CLR_INVALID;
    // The root can grow or shrink with RandR: a point beyond the known size is checked
    // against a fresh size, and a read that fails all the same refreshes it.
    if ((x >= m_rootSize.width || y >= m_rootSize.height) &&
        (!RefreshRootSize() || x >= m_rootSize.width || y >= m_rootSize.height))
      return CLR_INVALID;
    XImage* image = nullptr;
    {
      ErrorTrap trap;
      image = XGetImage(m_display, m_root, x, y, 1, 1, AllPlanes, ZPixmap);
    }
    if (image == nullptr) {
      RefreshRootSize();
      return CLR_INVALID;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return ToColorRef(pixel);
  }

  std::vector<ColorRef> ReadScreenRect(const Rect& rect) override {
    m_cursorReusable = false;
    std::vector<ColorRef> colours;
    if (rect.width <= 0 || rect.height <= 0) return colours;
    colours.assign(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height),
                   CLR_INVALID);
    if (m_display == nullptr) return colours;
    // The root's size as known with the monitors: a square at the screen's edge reaches beyond
    // it at every tick.
    const std::vector<Rect>& monitors = CachedMonitors(rect);
    const std::int64_t right = std::int64_t{rect.left} + rect.width;
    const std::int64_t bottom = std::int64_t{rect.top} + rect.height;
    // The part that lies on the root; one request for all of it.
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int width = static_cast<int>(std::min<std::int64_t>(right, m_rootSize.width) - left);
    const int height = static_cast<int>(std::min<std::int64_t>(bottom, m_rootSize.height) - top);
    if (width <= 0 || height <= 0) return colours;
    XImage* image = nullptr;
    {
      ErrorTrap trap;
      image = XGetImage(m_display, m_root, left, top, static_cast<unsigned int>(width),
                        static_cast<unsigned int>(height), AllPlanes, ZPixmap);
    }
    if (image == nullptr) {
      RefreshRootSize();
      return colours;
    }
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x) {
        // The root reaches beyond the monitors where they differ in size: no pixel there.
        const bool onMonitor = std::any_of(monitors.begin(), monitors.end(), [&](const Rect& m) {
          return x >= m.left && x - m.left < m.width && y >= m.top && y - m.top < m.height;
        });
        if (!onMonitor) continue;
        colours[static_cast<std::size_t>(y - rect.top) * static_cast<std::size_t>(rect.width) +
                static_cast<std::size_t>(x - rect.left)] =
            ToColorRef(XGetPixel(image, x - left, y - top));
      }
    }
    XDestroyImage(image);
    return colours;
  }

  bool FollowPointer(std::function<void(Point)> moved) override {
    if (!moved && m_input == nullptr) return false;
    X11Input* input = Input();
    return input != nullptr && input->Follow(std::move(moved));
  }

  bool TakeInput(const SessionInput& sessionInput) override {
    X11Input* input = Input();
    return input != nullptr && input->Take(sessionInput);
  }

  void ReleaseInput() override {
    if (m_input != nullptr) m_input->Release();
  }

  Rect PrimaryMonitor() override { return Monitors().front(); }

  Rect MonitorOf(const Rect& rect) override { return MonitorHoldingMost(Monitors(), rect); }

  void SetTopmost(std::uintptr_t nativeWindow) override {
    if (m_display == nullptr || nativeWindow == 0) return;
    const auto window = static_cast<Window>(nativeWindow);
    ErrorTrap trap;
    XWindowAttributes attributes;
    // The toolkit may not have sent the window's creation to the server yet: try again at the
    // next call.
    if (!XGetWindowAttributes(m_display, window, &attributes) || trap.Failed(m_display, false)) {
      m_pendingTopmost = window;
      return;
    }
    if (attributes.map_state != IsUnmapped) {
      RequestAbove(window);
      m_pendingTopmost = 0;
      return;
    }
    // A window manager reads the state of a window when it maps it; the toolkit keeps atoms it
    // did not set when it writes the property before mapping.
    XChangeProperty(m_display, window, m_netWmState, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&m_netWmStateAbove), 1);
    // Its errors come back later: collect them before the trap lets go.
    trap.Failed(m_display, true);
    // Confirmed once mapped, in case the manager mapped it without looking at the property.
    m_pendingTopmost = window;
    m_pendingChecks = 0;
  }

  // GTK's Net/CursorBlinkTimeout, in seconds, as the desktop's XSETTINGS manager serves it
  // (GNOME's cursor-blink-timeout, through X11 and XWayland alike): two requests to the X server
  // the program talks to anyway, and no other program to wait for.
  std::optional<std::chrono::milliseconds> CaretBlinkTimeout() override {
    if (m_display == nullptr) return std::nullopt;
    const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(m_display));
    const Atom settings = XInternAtom(m_display, "_XSETTINGS_SETTINGS", False);
    ErrorTrap trap;
    const Window manager =
        XGetSelectionOwner(m_display, XInternAtom(m_display, selection.c_str(), False));
    if (manager == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // The manager may go away between the two requests: its error is trapped.
    const int status = XGetWindowProperty(m_display, manager, settings, 0, kMaxSettingsLongs, False,
                                          settings, &type, &format, &items, &left, &data);
    std::optional<std::int32_t> seconds;
    if (status == Success && !trap.Failed(m_display, false) && type == settings && format == 8)
      seconds = XSettingsInteger({data, items}, "Net/CursorBlinkTimeout");
    if (data != nullptr) XFree(data);
    if (!seconds) return std::nullopt;
    return std::chrono::seconds(*seconds);
  }

  std::string UnavailableReason() override {
    if (!m_insideWayland && CurrentSession() == Session::Wayland)
      return Utf8ToCp1252(
          "Cette session Wayland ne laisse pas lire les pixels de l'écran ni la position de la "
          "souris hors de la fenêtre : ouvrez une session X11 (Xorg) pour utiliser Vermandol.");
    if (m_display == nullptr) return Utf8ToCp1252(NoDisplayMessage());
    return {};
  }

 private:
  static constexpr auto kCursorReuse = std::chrono::milliseconds(2);
  static constexpr auto kMonitorsKept = std::chrono::seconds(2);
  // A desktop's settings take a few kilobytes; 256 KB is more than any holds.
  static constexpr long kMaxSettingsLongs = 65536;
  // A window that never gets mapped stops being checked after this many calls.
  static constexpr int kMaxPendingChecks = 100;

  // Why the cursor cannot be read, in the user's words.
  std::string CursorFailure() {
    if (m_display == nullptr) return "La position de la souris est illisible : pas d'affichage X11";
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(m_display, m_root, &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    for (int screen = 0; screen < ScreenCount(m_display); ++screen) {
      if (root != m_root && RootWindow(m_display, screen) == root)
        return "La position de la souris est illisible : le pointeur est sur l'écran " +
               std::to_string(screen) + " de l'affichage X11, Vermandol est sur l'écran " +
               std::to_string(DefaultScreen(m_display));
    }
    return "La position de la souris est illisible : le serveur X11 ne la donne pas";
  }

  // The main monitor first; the whole root as one monitor without RandR 1.5, all zero without
  // a display. Never empty.
  std::vector<Rect> Monitors() {
    if (m_display == nullptr) return {Rect{}};
    std::vector<Rect> monitors;
    {
      ErrorTrap trap;
      if (ReadMonitors(m_display, m_root, monitors) && !trap.Failed(m_display, false))
        return monitors;
    }
    RefreshRootSize();
    return {Rect{0, 0, m_rootSize.width, m_rootSize.height}};
  }

  // The monitors and the root's size for a read of `rect`, as last read. A read of the screen's
  // pixels asks for them at each tick: they are read again, at most every two seconds, only for
  // a rectangle that lies not wholly on one known monitor (one that a change of the monitors may
  // have made).
  const std::vector<Rect>& CachedMonitors(const Rect& rect) {
    const auto within = [&rect](const Rect& m) {
      return rect.left >= m.left && rect.top >= m.top &&
             std::int64_t{rect.left} + rect.width <= std::int64_t{m.left} + m.width &&
             std::int64_t{rect.top} + rect.height <= std::int64_t{m.top} + m.height;
    };
    if (!m_monitors.empty() && std::any_of(m_monitors.begin(), m_monitors.end(), within))
      return m_monitors;
    const auto now = Clock::Now();
    if (m_monitors.empty() || now - m_monitorsRead > kMonitorsKept) {
      m_monitors = Monitors();
      RefreshRootSize();
      m_monitorsRead = now;
    }
    return m_monitors;
  }

  // Opened at the first use: a program that never follows the pointer or grabs never pays for
  // the second connection.
  X11Input* Input() {
    if (m_input == nullptr && !m_inputTried && m_display != nullptr) {
      m_inputTried = true;
      m_input = X11Input::Open();
    }
    return m_input.get();
  }

  bool RefreshRootSize() {
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(m_display, m_root, &root, &x, &y, &width, &height, &border, &depth))
      return false;
    m_rootSize = {static_cast<int>(width), static_cast<int>(height)};
    return true;
  }

  ColorRef ToColorRef(unsigned long pixel) {
    if (m_trueColor) return m_channels.ColourOf(pixel);
    XColor colour{};
    colour.pixel = pixel;
    ErrorTrap trap;
    if (!XQueryColor(m_display, m_colormap, &colour) || trap.Failed(m_display, false))
      return CLR_INVALID;
    return MakeColorRef(colour.red >> 8, colour.green >> 8, colour.blue >> 8);
  }

  // _NET_WM_STATE_ADD from an application, as the window manager expects for a mapped window.
  void RequestAbove(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m_netWmState;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;
    event.xclient.data.l[1] = static_cast<long>(m_netWmStateAbove);
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 1;
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(m_display);
  }

  void FinishPendingTopmost() {
    if (m_pendingTopmost == 0) [[likely]]
      return;
    if (++m_pendingChecks > kMaxPendingChecks) {
      m_pendingTopmost = 0;
      return;
    }
    const Window window = m_pendingTopmost;
    ErrorTrap trap;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes) || trap.Failed(m_display, false))
      return;
    if (attributes.map_state == IsUnmapped) return;
    m_pendingTopmost = 0;
    RequestAbove(window);
  }

  Display* m_display;
  bool m_insideWayland;
  Window m_root = 0;
  Colormap m_colormap = 0;
  bool m_trueColor = false;
  TrueColorChannels m_channels;
  Size m_rootSize;
  Atom m_netWmState = 0;
  Atom m_netWmStateAbove = 0;
  Window m_pendingTopmost = 0;
  int m_pendingChecks = 0;
  Point m_cursor;
  Clock::TimePoint m_cursorTime;
  bool m_cursorReusable = false;
  std::vector<Rect> m_monitors;
  Clock::TimePoint m_monitorsRead;
  std::unique_ptr<X11Input> m_input;
  bool m_inputTried = false;
};

}  // namespace

std::unique_ptr<Platform> CreateX11Platform(bool insideWayland) {
  return std::make_unique<X11Platform>(insideWayland);
}

std::string MissingDisplayReason() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (!IsX11(chosen != nullptr ? chosen : "")) return {};
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return NoDisplayMessage();
  XCloseDisplay(display);
  return {};
}

}  // namespace vermandol::os
