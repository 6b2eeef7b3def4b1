/*
 * Reads where a top-level window and its frame stand in device pixels, over Qt's own X connection,
 * and sends placements and size hints back in the same unit. The reading of one window is cached:
 * Margins and PlaceOuter build on it, each placement drops it, and so does the event filter once
 * the server reports a change of that window. A window still to be shown goes another way: its
 * future frame is asked for, its client area placed, and the mapping done with the server held.
 * Without an X connection nothing is sent, and the methods return their fallback answers.
 */
#include "toolkit/qt/qt_native_frame.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vermandol::tk::qt {
namespace {

// The class keeps the connection as void*, which spares its header the xcb include.
xcb_connection_t* Connection(void* connection) {
  return static_cast<xcb_connection_t*>(connection);
}

// Owns a reply, which xcb allocates with malloc and leaves to the caller to free. A null reply is
// fine, as free ignores it; a copy would free the same reply twice.
template <class Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
};

// WM_NORMAL_HINTS: the fields, and the flags that say which of them hold.
constexpr int kHintFields = 18;
// Indices into the 18 fields; the masks below are bits of field 0 alone.
constexpr int kHintFlags = 0, kHintX = 1, kHintY = 2, kHintWidth = 3, kHintHeight = 4,
              kHintGravity = 17;
constexpr std::uint32_t kUserPosition = 1u << 0, kUserSize = 1u << 1, kResizeSteps = 1u << 6,
                        kBaseSize = 1u << 8, kGravity = 1u << 9;
// The client area stays where it stands when the frame is put around it.
constexpr std::uint32_t kStaticGravity = 10;

// Reads the window's size hints, lets edit change them and writes them back if it says so.
template <class Edit>
void EditSizeHints(xcb_connection_t* c, xcb_window_t id, Edit edit) {
  // The length asked for counts 32-bit units, the length of the reply counts bytes: 18 fields must
  // come back as 72 bytes.
  const Freed<xcb_get_property_reply_t> hints{xcb_get_property_reply(
      c,
      xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kHintFields),
      nullptr)};
  // Stays all zero when the property is missing or has another size: flags of 0 say that no field
  // holds, so edit starts from empty hints.
  std::uint32_t fields[kHintFields] = {};
  if (hints.reply != nullptr && hints.reply->format == 32 &&
      xcb_get_property_value_length(hints.reply) == kHintFields * 4)
    std::memcpy(fields, xcb_get_property_value(hints.reply), sizeof fields);
  // The whole property is replaced, so what edit left alone goes back as it was read. The request
  // is only queued; the caller flushes.
  if (edit(fields))
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, kHintFields, fields);
}

// The client window's place and size, in device pixels.
void ConfigureClient(xcb_connection_t* c, xcb_window_t id, const QRect& client) {
  // The server takes the values in the order of the mask's bits: x, y, width, height. Coordinates
  // left of or above the screen's origin are negative and travel as their two's complement. A
  // width or height of 0 is an error in X, hence the 1.
  const std::uint32_t values[] = {static_cast<std::uint32_t>(client.x()),
                                  static_cast<std::uint32_t>(client.y()),
                                  static_cast<std::uint32_t>(std::max(1, client.width())),
                                  static_cast<std::uint32_t>(std::max(1, client.height()))};
  xcb_configure_window(c, id,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
}

}  // namespace

NativeFrame::NativeFrame() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // m_connection stays null then, which is what the other methods test before they send anything.
  if (x11 == nullptr || x11->connection() == nullptr) return;
  m_connection = x11->connection();
  xcb_connection_t* c = Connection(m_connection);
  const char* const names[] = {"_NET_FRAME_EXTENTS", "_NET_WM_DESKTOP", "_NET_CURRENT_DESKTOP",
                               "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS"};
  std::uint32_t* const atoms[] = {&m_extentsAtom, &m_desktopAtom, &m_currentDesktopAtom,
                                  &m_supportedAtom, &m_requestExtentsAtom};
  constexpr int kAtoms = sizeof atoms / sizeof atoms[0];
  xcb_intern_atom_cookie_t cookies[kAtoms];
  // All five requests go out before the first reply is awaited, so the atoms cost one round trip
  // instead of five. An atom whose request fails stays 0.
  for (int i = 0; i < kAtoms; ++i)
    cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
  for (int i = 0; i < kAtoms; ++i) {
    const Freed<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(c, cookies[i], nullptr)};
    if (atom.reply != nullptr) *atoms[i] = atom.reply->atom;
  }
  QCoreApplication::instance()->installNativeEventFilter(this);
}

// The filter was installed only if there is a connection, and once the application is gone there
// is nothing to remove it from.
NativeFrame::~NativeFrame() {
  if (m_connection != nullptr && QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool NativeFrame::Read(std::uintptr_t window, QRect& outer, QPoint& client) {
  if (m_connection == nullptr || window == 0) return false;
  // Only the window read last is cached; asking about two windows in turn goes to the server each
  // time.
  if (m_valid && window == m_window) {
    outer = m_outer;
    client = m_client;
    return true;
  }
  xcb_connection_t* c = Connection(m_connection);
  const auto id = static_cast<xcb_window_t>(window);
  const Freed<xcb_get_geometry_reply_t> geometry{
      xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr)};
  if (geometry.reply == nullptr) return false;
  // The geometry's own x and y count from the parent, which is the frame once a window manager has
  // put one around the window. Translating the point (0, 0) to the root gives the place on the
  // screen.
  const xcb_translate_coordinates_cookie_t where =
      xcb_translate_coordinates(c, id, geometry.reply->root, 0, 0);
  const xcb_get_property_cookie_t extents =
      xcb_get_property(c, 0, id, m_extentsAtom, XCB_ATOM_CARDINAL, 0, 4);
  const Freed<xcb_translate_coordinates_reply_t> position{
      xcb_translate_coordinates_reply(c, where, nullptr)};
  const Freed<xcb_get_property_reply_t> frame{xcb_get_property_reply(c, extents, nullptr)};
  if (position.reply == nullptr) return false;

  // Left, right, top, bottom; none without a window manager.
  std::uint32_t margins[4] = {0, 0, 0, 0};
  if (frame.reply != nullptr && frame.reply->format == 32 &&
      xcb_get_property_value_length(frame.reply) == static_cast<int>(sizeof margins))
    std::memcpy(margins, xcb_get_property_value(frame.reply), sizeof margins);
  m_client = QPoint(position.reply->dst_x, position.reply->dst_y);
  m_clientSize = QSize(geometry.reply->width, geometry.reply->height);
  // A client area of 800 x 600 at (103, 130) with margins 3, 3, 30, 3 gives an outer rectangle of
  // 806 x 633 at (100, 100).
  m_outer = QRect(m_client.x() - static_cast<int>(margins[0]),
                  m_client.y() - static_cast<int>(margins[2]),
                  geometry.reply->width + static_cast<int>(margins[0] + margins[1]),
                  geometry.reply->height + static_cast<int>(margins[2] + margins[3]));
  m_window = window;
  m_valid = true;
  outer = m_outer;
  client = m_client;
  return true;
}

bool NativeFrame::Margins(std::uintptr_t window, QMargins& device) {
  QRect outer;
  QPoint client;
  if (!Read(window, outer, client)) return false;
  // The first pixel past the client area, right and below. With an outer rectangle of 806 x 633 at
  // (100, 100) and a client area of 800 x 600 at (103, 130) it is (903, 730), which leaves 906 -
  // 903 = 3 on the right and 733 - 730 = 3 at the bottom.
  const QPoint beyond = client + QPoint(m_clientSize.width(), m_clientSize.height());
  device =
      QMargins(client.x() - outer.x(), client.y() - outer.y(),
               outer.x() + outer.width() - beyond.x(), outer.y() + outer.height() - beyond.y());
  return true;
}

bool NativeFrame::PlaceOuter(std::uintptr_t window, const QRect& outer) {
  QMargins frame;
  if (!Margins(window, frame)) return false;
  // An outer 806 x 634 at (50, 50) with 3 left, 30 on top, 3 right and 3 below asks for a client
  // area of 800 x 601 at (53, 80). An outer rectangle smaller than its frame still leaves one
  // pixel.
  const QRect client(outer.topLeft() + QPoint(frame.left(), frame.top()),
                     outer.size().shrunkBy(frame).expandedTo(QSize(1, 1)));
  xcb_connection_t* c = Connection(m_connection);
  const auto id = static_cast<xcb_window_t>(window);
  // Qt asks the window manager for sizes in steps of the scale (2 device pixels at 2, with a
  // frame of odd height no outer size is even), and may have asked for its position to be the
  // frame's: the steps are taken back, and the position asked for is the client area's.
  EditSizeHints(c, id, [](std::uint32_t* fields) {
    // Hints that already say this are not written again, which spares the window manager a
    // property change to act on.
    const bool exact = (fields[kHintFlags] & (kResizeSteps | kBaseSize)) == 0 &&
                       (fields[kHintFlags] & kGravity) != 0 &&
                       fields[kHintGravity] == kStaticGravity;
    if (exact) return false;
    fields[kHintFlags] = (fields[kHintFlags] & ~(kResizeSteps | kBaseSize)) | kGravity;
    fields[kHintGravity] = kStaticGravity;
    return true;
  });
  // Asked even when the server has that rectangle now: a request of Qt's that the window
  // manager has not carried out yet would come after the server's answer and replace it.
  ConfigureClient(c, id, client);
  xcb_flush(c);
  // The cached rectangle is the one from before the request. Should the next Read come before the
  // window manager has acted, the ConfigureNotify that follows drops that reading too.
  m_valid = false;
  return true;
}

namespace {

// A CARDINAL property of one value, if the window has it.
bool Cardinal(xcb_connection_t* c, xcb_get_property_cookie_t cookie, std::uint32_t& value) {
  const Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(c, cookie, nullptr)};
  // A property that is missing or of another type comes back without a value and fails here; value
  // is then left as it was.
  if (reply.reply == nullptr || reply.reply->format != 32 ||
      xcb_get_property_value_length(reply.reply) != static_cast<int>(sizeof value))
    return false;
  std::memcpy(&value, xcb_get_property_value(reply.reply), sizeof value);
  return true;
}

}  // namespace

// A window keeps its root for life, so one answer serves until another window is asked about.
// Callers rule out a null connection and window 0 first: m_rootOf starts at 0, so 0 would pass for
// a window already known.
bool NativeFrame::RootOf(std::uintptr_t window) {
  if (m_rootOf == window) return true;
  xcb_connection_t* c = Connection(m_connection);
  const Freed<xcb_get_geometry_reply_t> geometry{
      xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(window)), nullptr)};
  if (geometry.reply == nullptr) return false;
  m_root = geometry.reply->root;
  m_rootOf = window;
  return true;
}

bool NativeFrame::RequestExtents(std::uintptr_t window, QMargins& extents) {
  if (m_connection == nullptr || window == 0 || m_requestExtentsAtom == 0 || !RootOf(window))
    return false;
  xcb_connection_t* c = Connection(m_connection);
  const auto id = static_cast<xcb_window_t>(window);
  {
    // The root lists what the window manager supports. Without this test, one that does not know
    // the request would cost the full wait below.
    const Freed<xcb_get_property_reply_t> supported{xcb_get_property_reply(
        c, xcb_get_property(c, 0, m_root, m_supportedAtom, XCB_ATOM_ATOM, 0, 4096), nullptr)};
    if (supported.reply == nullptr || supported.reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.reply));
    const int count = xcb_get_property_value_length(supported.reply) / 4;
    if (std::find(atoms, atoms + count, m_requestExtentsAtom) == atoms + count) return false;
  }
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = id;
  request.type = m_requestExtentsAtom;
  // Sent to the root with the substructure masks, as that is where a window manager listens for
  // such requests; the window meant is named inside the event.
  xcb_send_event(c, 0, m_root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(c);
  // The answer is a property of the window; Qt's own thread reads the events, so the property
  // is asked for until it comes. A window manager answers at once; a loaded one in a few
  // milliseconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
  // Asks at least once, then about every 2 milliseconds, and blocks the calling thread meanwhile.
  // Extents that the window already carries are taken at the first pass.
  do {
    const Freed<xcb_get_property_reply_t> frame{xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, m_extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr)};
    std::uint32_t margins[4];
    if (frame.reply != nullptr && frame.reply->format == 32 &&
        xcb_get_property_value_length(frame.reply) == static_cast<int>(sizeof margins)) {
      std::memcpy(margins, xcb_get_property_value(frame.reply), sizeof margins);
      // The property's order is left, right, top, bottom, that of QMargins left, top, right,
      // bottom, so the middle two change places: 3, 4, 30, 5 becomes QMargins(3, 30, 4, 5).
      extents = QMargins(static_cast<int>(margins[0]), static_cast<int>(margins[2]),
                         static_cast<int>(margins[1]), static_cast<int>(margins[3]));
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

bool NativeFrame::PlaceUnmapped(std::uintptr_t window, const QRect& client) {
  if (m_connection == nullptr || window == 0) return false;
  xcb_connection_t* c = Connection(m_connection);
  // The rectangle is the client area's own, so no frame is added or taken off here.
  ConfigureClient(c, static_cast<xcb_window_t>(window), client);
  xcb_flush(c);
  m_valid = false;
  return true;
}

void NativeFrame::MapAt(std::uintptr_t window, const QRect& client,
                        const std::function<void()>& map) {
  // The window must be shown even where there is no server to hold.
  if (m_connection == nullptr || window == 0) {
    map();
    return;
  }
  xcb_connection_t* c = Connection(m_connection);
  // Held for a round trip or two: Qt's showing waits for nobody but the server.
  xcb_grab_server(c);
  // While the server is held, other clients' requests wait and only this connection's are served.
  // map() must therefore not wait for the window manager, which could not answer.
  map();
  // Has to follow map(): Qt writes its own hints while showing, and they would replace these.
  EditSizeHints(c, static_cast<xcb_window_t>(window), [&client](std::uint32_t* fields) {
    fields[kHintFlags] &= ~(kResizeSteps | kBaseSize);
    fields[kHintFlags] |= kUserPosition | kUserSize | kGravity;
    fields[kHintX] = static_cast<std::uint32_t>(client.x());
    fields[kHintY] = static_cast<std::uint32_t>(client.y());
    fields[kHintWidth] = static_cast<std::uint32_t>(client.width());
    fields[kHintHeight] = static_cast<std::uint32_t>(client.height());
    fields[kHintGravity] = kStaticGravity;
    return true;
  });
  // Released only after the hints are queued, and flushed at once: a release left in the buffer
  // would keep every other client waiting.
  xcb_ungrab_server(c);
  xcb_flush(c);
  m_valid = false;
}

bool NativeFrame::Viewable(std::uintptr_t window) {
  if (m_connection == nullptr || window == 0 || !RootOf(window)) return true;
  xcb_connection_t* c = Connection(m_connection);
  const auto id = static_cast<xcb_window_t>(window);
  // The three requests are sent together and their replies collected afterwards, for one round
  // trip.
  const xcb_get_window_attributes_cookie_t attributes = xcb_get_window_attributes(c, id);
  const xcb_get_property_cookie_t desktop =
      xcb_get_property(c, 0, id, m_desktopAtom, XCB_ATOM_CARDINAL, 0, 1);
  const xcb_get_property_cookie_t current =
      xcb_get_property(c, 0, m_root, m_currentDesktopAtom, XCB_ATOM_CARDINAL, 0, 1);
  const Freed<xcb_get_window_attributes_reply_t> state{
      xcb_get_window_attributes_reply(c, attributes, nullptr)};
  // Desktops are numbered from 0, so 0 cannot stand for a missing property; whether both were read
  // is kept in desktops.
  std::uint32_t onDesktop = 0;
  std::uint32_t inView = 0;
  const bool desktops = Cardinal(c, desktop, onDesktop) && Cardinal(c, current, inView);
  // Unviewable: mapped inside a frame that is not.
  if (state.reply != nullptr && state.reply->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  // 0xFFFFFFFF: on every desktop.
  return !desktops || onDesktop == 0xFFFFFFFF || onDesktop == inView;
}

bool NativeFrame::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The mask strips the bit that marks an event sent by another client. This test comes ahead of
  // the one of m_valid, as the watcher is to be called even when no reading is cached.
  if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && m_extentsChanged) {
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (property->window == static_cast<xcb_window_t>(m_watched) && property->atom == m_extentsAtom)
      m_extentsChanged();
  }
  if (!m_valid) return false;
  xcb_window_t window = XCB_NONE;
  // What can make the reading stale: a move or resize, a frame put around the window or taken
  // away, the mapping, and a changed property, the frame extents among them.
  switch (event->response_type & 0x7F) {
    case XCB_CONFIGURE_NOTIFY:
      // The event also names the window it was delivered to; the one that changed is in its window
      // field.
      window = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
      break;
    case XCB_REPARENT_NOTIFY:
      window = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
      break;
    case XCB_MAP_NOTIFY:
      window = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
      break;
    case XCB_PROPERTY_NOTIFY:
      window = reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
      break;
    default:
      return false;
  }
  if (window == static_cast<xcb_window_t>(m_window)) m_valid = false;
  // False in every case, so that Qt goes on to handle the event itself.
  return false;
}

}  // namespace vermandol::tk::qt
