/*
 * Turns X events from a private connection into calls on the pointer-move and session-input
 * callbacks. A socket notifier on the connection's descriptor starts Drain, which empties Xlib's
 * queue, hands key and button presses to the stored input and folds motion into one position
 * query. A request that waits for its reply can pull events into that queue without the descriptor
 * firing again, so Take and Drain both schedule another pass. Drain runs from Qt's event loop, so
 * the application object must exist before Open.
 */
#include "platform/x11/x11_input.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <utility>

#include "platform/wlroots/keysym_keys.h"

// After the other headers: Xlib's macros (None, Bool, Status ...) would rewrite them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

namespace vermandol::os {

struct X11Input::Connection {
  Display* display = nullptr;
  Window root = 0;
  // Stays -1 without XInput2, which makes Follow refuse; the grabs work regardless.
  int xinputOpcode = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  ~Connection() {
    // The notifier watches the display's descriptor, so it must go before XCloseDisplay closes it.
    notifier.reset();
    if (display != nullptr) XCloseDisplay(display);
  }
};

std::unique_ptr<X11Input> X11Input::Open() {
  if (QCoreApplication::instance() == nullptr) return nullptr;
  auto x = std::make_unique<Connection>();
  x->display = XOpenDisplay(nullptr);
  if (x->display == nullptr) return nullptr;
  x->root = DefaultRootWindow(x->display);
  int event = 0, error = 0, opcode = 0;
  int major = 2, minor = 0;
  if (XQueryExtension(x->display, "XInputExtension", &opcode, &event, &error) &&
      XIQueryVersion(x->display, &major, &minor) == Success)
    x->xinputOpcode = opcode;
  std::unique_ptr<X11Input> input(new X11Input(std::move(x)));
  X11Input* self = input.get();
  input->m_x->notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(input->m_x->display),
                                                           QSocketNotifier::Read);
  // With the notifier as context, the connection ends with it, and self is not called after the
  // input is destroyed.
  QObject::connect(input->m_x->notifier.get(), &QSocketNotifier::activated,
                   input->m_x->notifier.get(), [self] { self->Drain(); });
  return input;
}

X11Input::X11Input(std::unique_ptr<Connection> connection) : m_x(std::move(connection)) {}

X11Input::~X11Input() {
  Release();
  Follow(nullptr);
}

bool X11Input::Follow(std::function<void(Point)> moved) {
  if (m_x->xinputOpcode < 0) return false;
  m_moved = std::move(moved);
  // Forgets the last position, so a new follower gets its first report even if the pointer is back
  // where it was.
  m_reported.reset();
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  // An empty callback leaves the mask all zero, which deselects raw motion.
  if (m_moved) XISetMask(bits, XI_RawMotion);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(m_x->display, m_x->root, &mask, 1);
  XFlush(m_x->display);
  return true;
}

bool X11Input::Take(const SessionInput& input) {
  Display* d = m_x->display;
  // Replaced even if a grab fails below: a grab that succeeded is kept and delivers to this input
  // until Release.
  m_input = input;
  if (!m_keyboardGrabbed)
    m_keyboardGrabbed = XGrabKeyboard(d, m_x->root, False, GrabModeAsync, GrabModeAsync,
                                      CurrentTime) == GrabSuccess;
  if (!m_pointerGrabbed) {
    // Reported to this connection alone, relative to the root: no window below sees them.
    const unsigned int events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    m_pointerGrabbed = XGrabPointer(d, m_x->root, False, events, GrabModeAsync, GrabModeAsync, None,
                                    None, CurrentTime) == GrabSuccess;
  }
  XFlush(d);
  // A grab's reply may have brought events along, which the descriptor no longer announces.
  DrainLater();
  return m_keyboardGrabbed && m_pointerGrabbed;
}

void X11Input::Release() {
  m_input.reset();
  if (m_keyboardGrabbed) XUngrabKeyboard(m_x->display, CurrentTime);
  if (m_pointerGrabbed) XUngrabPointer(m_x->display, CurrentTime);
  m_keyboardGrabbed = m_pointerGrabbed = false;
  XFlush(m_x->display);
}

void X11Input::DrainLater() {
  // Counts only events already in Xlib's queue, without reading the socket.
  if (XQLength(m_x->display) == 0) return;
  QTimer::singleShot(0, m_x->notifier.get(), [this] { Drain(); });
}

void X11Input::Drain() {
  Display* d = m_x->display;
  bool moved = false;
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    // Copies: a handler may release the input, or end the session, while it runs.
    const std::optional<SessionInput> input = m_input;
    switch (event.type) {
      case KeyPress: {
        if (!input || !input->keyDown) break;
        char text[8] = {};
        KeySym keysym = 0;
        const int length = XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
        const auto first = static_cast<unsigned char>(text[0]);
        // Only a single printable Latin-1 byte counts as typed: 'a' (0x61) passes, Return (0x0D)
        // gives '\0'. The unsigned cast lets bytes from 0x80 up pass the range test.
        const char typed = length == 1 && first >= 0x20 && first != 0x7F ? text[0] : '\0';
        input->keyDown(VirtualKeyOfKeysym(keysym), typed, (event.xkey.state & ShiftMask) != 0);
        break;
      }
      case ButtonPress:
        if (!input) break;
        if (event.xbutton.button == Button1 && input->leftClick) input->leftClick();
        // X reports wheel steps as presses of buttons 4 (up) and 5 (down).
        if (event.xbutton.button == Button4 && input->wheel) input->wheel(1);
        if (event.xbutton.button == Button5 && input->wheel) input->wheel(-1);
        break;
      case MotionNotify:
        moved = true;
        break;
      case GenericEvent:
        moved = moved || event.xcookie.extension == m_x->xinputOpcode;
        break;
      default:
        break;
    }
  }
  // One report for all the moves that came together: the display's pace, not the mouse's.
  if (moved && m_moved) {
    Window root = 0, child = 0;
    int x = 0, y = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (XQueryPointer(d, m_x->root, &root, &child, &x, &y, &winX, &winY, &mask)) {
      const Point now{x, y};
      // An empty m_reported differs from any point, so the first query after Follow is reported.
      if (now != m_reported) {
        m_reported = now;
        // Copied because the callback may call Follow, which replaces m_moved while it runs.
        const auto report = m_moved;
        report(now);
      }
    }
  }
  DrainLater();
}

}  // namespace vermandol::os
