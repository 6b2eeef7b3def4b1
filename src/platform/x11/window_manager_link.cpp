#include "platform/x11/window_manager_link.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace vermandol::os {
namespace {

template <class Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
};

// WM_NORMAL_HINTS: the fields, and the flags that say which of them hold.
constexpr int kHintFields = 18;
constexpr int kHintFlags = 0, kHintX = 1, kHintY = 2, kHintWidth = 3, kHintHeight = 4,
              kHintGravity = 17;
constexpr std::uint32_t kUserPosition = 1u << 0, kUserSize = 1u << 1, kResizeSteps = 1u << 6,
                        kBaseSize = 1u << 8, kGravity = 1u << 9;
// The client area stays where it stands when the frame is put around it.
constexpr std::uint32_t kStaticGravity = 10;

// Reads the window's size hints, lets edit change them and writes them back if it says so.
template <class Edit>
void EditSizeHints(xcb_connection_t* c, xcb_window_t id, Edit edit) {
  const Freed<xcb_get_property_reply_t> hints{xcb_get_property_reply(
      c,
      xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kHintFields),
      nullptr)};
  std::uint32_t fields[kHintFields] = {};
  if (hints.reply != nullptr && hints.reply->format == 32 &&
      xcb_get_property_value_length(hints.reply) == kHintFields * 4)
    std::memcpy(fields, xcb_get_property_value(hints.reply), sizeof fields);
  if (edit(fields))
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, kHintFields, fields);
}

// A property of 32-bit items: its name, their type, at most how many.
struct Property {
  xcb_atom_t name;
  xcb_atom_t type;
  std::uint32_t length;
};

// The window's items of the property; none when it has none of that type.
std::vector<std::uint32_t> Items(xcb_connection_t* c, xcb_window_t window,
                                 const Property& property) {
  const Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property.name, property.type, 0, property.length),
      nullptr)};
  if (reply.reply == nullptr || reply.reply->format != 32) return {};
  const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.reply));
  return {items, items + xcb_get_property_value_length(reply.reply) / 4};
}

// A CARDINAL property of one value, if the window has it.
bool Cardinal(xcb_connection_t* c, xcb_get_property_cookie_t cookie, std::uint32_t& value) {
  const Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(c, cookie, nullptr)};
  if (reply.reply == nullptr || reply.reply->format != 32 ||
      xcb_get_property_value_length(reply.reply) != static_cast<int>(sizeof value))
    return false;
  std::memcpy(&value, xcb_get_property_value(reply.reply), sizeof value);
  return true;
}

}  // namespace

struct WindowManagerLink::Atoms {
  xcb_atom_t frameExtents = 0;
  xcb_atom_t desktop = 0;
  xcb_atom_t currentDesktop = 0;
  xcb_atom_t supported = 0;
  xcb_atom_t requestFrameExtents = 0;
  xcb_atom_t state = 0;
  xcb_atom_t maximizedVert = 0;
  xcb_atom_t maximizedHorz = 0;
  xcb_atom_t fullscreen = 0;
};

WindowManagerLink::WindowManagerLink(void* connection)
    : m_connection(connection), m_atoms(std::make_unique<Atoms>()) {
  auto* c = static_cast<xcb_connection_t*>(m_connection);
  const char* const names[] = {"_NET_FRAME_EXTENTS",           "_NET_WM_DESKTOP",
                               "_NET_CURRENT_DESKTOP",         "_NET_SUPPORTED",
                               "_NET_REQUEST_FRAME_EXTENTS",   "_NET_WM_STATE",
                               "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                               "_NET_WM_STATE_FULLSCREEN"};
  xcb_atom_t* const atoms[] = {&m_atoms->frameExtents,        &m_atoms->desktop,
                               &m_atoms->currentDesktop,      &m_atoms->supported,
                               &m_atoms->requestFrameExtents, &m_atoms->state,
                               &m_atoms->maximizedVert,       &m_atoms->maximizedHorz,
                               &m_atoms->fullscreen};
  constexpr int kAtoms = sizeof atoms / sizeof atoms[0];
  xcb_intern_atom_cookie_t cookies[kAtoms];
  for (int i = 0; i < kAtoms; ++i)
    cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
  for (int i = 0; i < kAtoms; ++i) {
    const Freed<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(c, cookies[i], nullptr)};
    if (atom.reply != nullptr) *atoms[i] = atom.reply->atom;
  }
}

WindowManagerLink::~WindowManagerLink() = default;

bool WindowManagerLink::MakeHintsExact(std::uintptr_t window) {
  bool stepped = false;
  // A toolkit may ask the window manager for sizes in steps of its scale (2 device pixels at 2,
  // where with a frame of odd height no outer size is even) and for its position to be the
  // frame's: the steps are taken back, and the position asked for is the client area's.
  EditSizeHints(static_cast<xcb_connection_t*>(m_connection), static_cast<xcb_window_t>(window),
                [&stepped](std::uint32_t* fields) {
                  stepped = (fields[kHintFlags] & (kResizeSteps | kBaseSize)) != 0;
                  const bool exact = !stepped && (fields[kHintFlags] & kGravity) != 0 &&
                                     fields[kHintGravity] == kStaticGravity;
                  if (exact) return false;
                  fields[kHintFlags] =
                      (fields[kHintFlags] & ~(kResizeSteps | kBaseSize)) | kGravity;
                  fields[kHintGravity] = kStaticGravity;
                  return true;
                });
  return stepped;
}

std::uint32_t WindowManagerLink::Configure(std::uintptr_t window, const DeviceRect& clientArea) {
  auto* c = static_cast<xcb_connection_t*>(m_connection);
  const auto id = static_cast<xcb_window_t>(window);
  MakeHintsExact(window);
  const std::uint32_t values[] = {static_cast<std::uint32_t>(clientArea.left),
                                  static_cast<std::uint32_t>(clientArea.top),
                                  static_cast<std::uint32_t>(std::max(1, clientArea.width)),
                                  static_cast<std::uint32_t>(std::max(1, clientArea.height))};
  const xcb_void_cookie_t request =
      xcb_configure_window(c, id,
                           XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                               XCB_CONFIG_WINDOW_HEIGHT,
                           values);
  xcb_flush(c);
  return request.sequence;
}

std::uint32_t WindowManagerLink::ConfigureSize(std::uintptr_t window, DeviceSize size) {
  auto* c = static_cast<xcb_connection_t*>(m_connection);
  const std::uint32_t values[] = {static_cast<std::uint32_t>(std::max(1, size.width)),
                                  static_cast<std::uint32_t>(std::max(1, size.height))};
  const xcb_void_cookie_t request =
      xcb_configure_window(c, static_cast<xcb_window_t>(window),
                           XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  xcb_flush(c);
  return request.sequence;
}

bool WindowManagerLink::RootOf(std::uintptr_t window) {
  if (m_rootOf == window) return true;
  auto* c = static_cast<xcb_connection_t*>(m_connection);
  const Freed<xcb_get_geometry_reply_t> geometry{
      xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(window)), nullptr)};
  if (geometry.reply == nullptr) return false;
  m_root = geometry.reply->root;
  m_rootOf = window;
  return true;
}

std::optional<DeviceMargins> WindowManagerLink::ReadFrame(std::uintptr_t window) {
  // Left, right, top, bottom.
  const std::vector<std::uint32_t> sides =
      Items(static_cast<xcb_connection_t*>(m_connection), static_cast<xcb_window_t>(window),
            {m_atoms->frameExtents, XCB_ATOM_CARDINAL, 4});
  if (sides.size() != 4) return std::nullopt;
  return DeviceMargins{static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                       static_cast<int>(sides[1]), static_cast<int>(sides[3])};
}

bool WindowManagerLink::ReadHeld(std::uintptr_t window) {
  const std::vector<std::uint32_t> state =
      Items(static_cast<xcb_connection_t*>(m_connection), static_cast<xcb_window_t>(window),
            {m_atoms->state, XCB_ATOM_ATOM, 64});
  const auto has = [&](xcb_atom_t atom) {
    return atom != 0 && std::find(state.begin(), state.end(), atom) != state.end();
  };
  return has(m_atoms->fullscreen) || (has(m_atoms->maximizedVert) && has(m_atoms->maximizedHorz));
}

std::optional<DeviceMargins> WindowManagerLink::RequestFrame(std::uintptr_t window) {
  if (m_atoms->requestFrameExtents == 0 || !RootOf(window)) return std::nullopt;
  auto* c = static_cast<xcb_connection_t*>(m_connection);
  const auto id = static_cast<xcb_window_t>(window);
  const std::vector<std::uint32_t> supported =
      Items(c, m_root, {m_atoms->supported, XCB_ATOM_ATOM, 4096});
  if (std::find(supported.begin(), supported.end(), m_atoms->requestFrameExtents) ==
      supported.end())
    return std::nullopt;
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = id;
  request.type = m_atoms->requestFrameExtents;
  xcb_send_event(c, 0, m_root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(c);
  // The answer is a property of the window; the toolkit's own thread reads the events, so the
  // property is asked for until it comes. A window manager answers at once; a loaded one in a
  // few milliseconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
  do {
    if (auto frame = ReadFrame(window)) return frame;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

void WindowManagerLink::MapAt(std::uintptr_t window, const DeviceRect& clientArea,
                              const std::function<void()>& map) {
  auto* c = static_cast<xcb_connection_t*>(m_connection);
  // Held for a round trip or two: the toolkit's showing waits for nobody but the server.
  xcb_grab_server(c);
  map();
  EditSizeHints(c, static_cast<xcb_window_t>(window), [&clientArea](std::uint32_t* fields) {
    fields[kHintFlags] &= ~(kResizeSteps | kBaseSize);
    fields[kHintFlags] |= kUserPosition | kUserSize | kGravity;
    fields[kHintX] = static_cast<std::uint32_t>(clientArea.left);
    fields[kHintY] = static_cast<std::uint32_t>(clientArea.top);
    fields[kHintWidth] = static_cast<std::uint32_t>(clientArea.width);
    fields[kHintHeight] = static_cast<std::uint32_t>(clientArea.height);
    fields[kHintGravity] = kStaticGravity;
    return true;
  });
  xcb_ungrab_server(c);
  xcb_flush(c);
}

bool WindowManagerLink::Viewable(std::uintptr_t window) {
  if (!RootOf(window)) return true;
  auto* c = static_cast<xcb_connection_t*>(m_connection);
  const auto id = static_cast<xcb_window_t>(window);
  const xcb_get_window_attributes_cookie_t attributes = xcb_get_window_attributes(c, id);
  const xcb_get_property_cookie_t desktop =
      xcb_get_property(c, 0, id, m_atoms->desktop, XCB_ATOM_CARDINAL, 0, 1);
  const xcb_get_property_cookie_t current =
      xcb_get_property(c, 0, m_root, m_atoms->currentDesktop, XCB_ATOM_CARDINAL, 0, 1);
  const Freed<xcb_get_window_attributes_reply_t> state{
      xcb_get_window_attributes_reply(c, attributes, nullptr)};
  std::uint32_t onDesktop = 0;
  std::uint32_t inView = 0;
  const bool desktops = Cardinal(c, desktop, onDesktop) && Cardinal(c, current, inView);
  // Unviewable: mapped inside a frame that is not.
  if (state.reply != nullptr && state.reply->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  // 0xFFFFFFFF: on every desktop.
  return !desktops || onDesktop == 0xFFFFFFFF || onDesktop == inView;
}

std::optional<WindowReport> WindowManagerLink::Read(std::uintptr_t window, const void* event) {
  const auto* generic = static_cast<const xcb_generic_event_t*>(event);
  const auto id = static_cast<xcb_window_t>(window);
  WindowReport report;
  switch (generic->response_type & 0x7F) {
    case XCB_CONFIGURE_NOTIFY: {
      const auto* configure = static_cast<const xcb_configure_notify_event_t*>(event);
      if (configure->window != id || configure->event != id) return std::nullopt;
      report.kind = WindowReport::Kind::ClientArea;
      report.serial = generic->full_sequence;
      report.clientArea = {configure->x, configure->y, configure->width, configure->height};
      // A window manager's own report (ICCCM's synthetic one, which it sends whenever it moves
      // the window) is in the root's coordinates; the server's in its parent's, the frame's
      // once there is one, which the server translates. Where Qt drops a report for a later
      // one of the same window, the later one is read, and the server's answer is the latest.
      if ((generic->response_type & 0x80) == 0 && RootOf(window)) {
        auto* c = static_cast<xcb_connection_t*>(m_connection);
        const Freed<xcb_translate_coordinates_reply_t> where{xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, id, m_root, 0, 0), nullptr)};
        if (where.reply == nullptr) return std::nullopt;
        report.clientArea.left = where.reply->dst_x;
        report.clientArea.top = where.reply->dst_y;
      }
      return report;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto* property = static_cast<const xcb_property_notify_event_t*>(event);
      if (property->window != id) return std::nullopt;
      if (property->atom == m_atoms->frameExtents) {
        report.kind = WindowReport::Kind::Frame;
        // A frame taken away leaves none.
        report.frame = ReadFrame(window).value_or(DeviceMargins{});
        return report;
      }
      if (property->atom == m_atoms->state) {
        report.kind = WindowReport::Kind::Held;
        report.held = ReadHeld(window);
        return report;
      }
      if (property->atom == XCB_ATOM_WM_NORMAL_HINTS && MakeHintsExact(window)) {
        xcb_flush(static_cast<xcb_connection_t*>(m_connection));
        report.kind = WindowReport::Kind::Hints;
        return report;
      }
      return std::nullopt;
    }
    case XCB_MAP_NOTIFY: {
      const auto* map = static_cast<const xcb_map_notify_event_t*>(event);
      if (map->window != id || map->event != id) return std::nullopt;
      report.kind = WindowReport::Kind::Mapped;
      return report;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace vermandol::os
