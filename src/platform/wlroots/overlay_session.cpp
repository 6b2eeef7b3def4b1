/*
 * Runs one colour pick over the screens: a transparent layer surface on each output takes pointer
 * and keys, and the pick ends with an averaged colour, a cancel or a failure. Run sets everything
 * up, then loops on one thread: timers, loupe, capture, frame requests, then a wait for Wayland
 * events. Input listeners feed the PickSession, and Act turns its answers into flags such as
 * m_moved, m_loupeDirty and m_capturing, which the next pass acts on. m_overlays, m_frames and
 * m_loupeAtRequest share one index per output. Sampled pixels and loupe places are in an output's
 * device pixels, pointer events and the crosshair in surface units.
 */
#include "platform/wlroots/overlay_session.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "loupe/loupe_layout.h"
#include "loupe/loupe_picture.h"
#include "loupe/loupe_place.h"
#include "loupe/square_average.h"
#include "platform/wlroots/keysym_keys.h"
#include "runtime/clock.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace vermandol::os {
namespace {

// The pace at which PickSession counts the pointer's rest, and the longest that WaitMs lets the
// loop sleep.
constexpr auto kTick = std::chrono::milliseconds(100);
// While the pointer moves, frames of its output at twice the tick's pace at most; none while
// it rests.
constexpr auto kLiveFrameInterval = std::chrono::milliseconds(50);

// The crosshair: arms from kGap to kArm units from its centre. Every pixel within kGap - 1 of
// the centre stays transparent, more than half the largest averaged square, since a compositor
// that draws the pointer in software draws it into the frames too.
constexpr int kArm = 16;
// Must stay at least two below kArm, or the arms drawn by MakeCrosshair have no white core left.
constexpr int kGap = kMaxAverage / 2 + 2;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;

// The arrow that undoes a nudge.
SessionKey Opposite(SessionKey key) {
  switch (key) {
    case SessionKey::Left:
      return SessionKey::Right;
    case SessionKey::Right:
      return SessionKey::Left;
    case SessionKey::Up:
      return SessionKey::Down;
    case SessionKey::Down:
      return SessionKey::Up;
    // None also tells Pressed that the key is no arrow and must not repeat.
    default:
      return SessionKey::None;
  }
}

}  // namespace

// libwayland calls these tables by position, so the entries of all three keep the order of the
// protocol's events.
const zwlr_layer_surface_v1_listener OverlaySession::kLayerListener = {OnLayerConfigure,
                                                                       OnLayerClosed};
const wl_pointer_listener OverlaySession::kPointerListener = {
    OnPointerEnter,        OnPointerLeave,  OnPointerMotion,     OnPointerButton,
    OnPointerAxis,         OnPointerFrame,  OnPointerAxisSource, OnPointerAxisStop,
    OnPointerAxisDiscrete, OnPointerAxis120};
const wl_keyboard_listener OverlaySession::kKeyboardListener = {
    OnKeymap, OnKeyboardEnter, OnKeyboardLeave, OnKey, OnModifiers, OnRepeatInfo};

// Sends nothing to the compositor: surfaces and input devices come with Run. Without a viewporter
// the loupe starts off, and Act never turns it on.
OverlaySession::OverlaySession(WaylandLink& link, const OverlayPick& pick)
    : m_link(link),
      m_pick(pick),
      m_session(false, pick.zoom),
      // Drawn in the output's device pixels, which needs the viewporter.
      m_loupe(pick.loupe && link.viewporter != nullptr) {}

OverlaySession::~OverlaySession() {
  // The callback holds this, so it goes before anything it could reach is torn down.
  m_link.onSeatChange = nullptr;
  m_frames.clear();
  for (auto& overlay : m_overlays) {
    if (overlay->viewport != nullptr) wp_viewport_destroy(overlay->viewport);
    // The role object goes before its wl_surface, as the layer shell requires.
    if (overlay->layer != nullptr) zwlr_layer_surface_v1_destroy(overlay->layer);
    if (overlay->surface != nullptr) wl_surface_destroy(overlay->surface);
  }
  m_overlays.clear();
  m_cursorBuffer.reset();
  // This and the pointers below stay null when Run ended early or the seat lacks the device, hence
  // the tests.
  if (m_cursor != nullptr) wl_surface_destroy(m_cursor);
  if (m_pointer != nullptr) wl_pointer_release(m_pointer);
  if (m_keyboard != nullptr) wl_keyboard_release(m_keyboard);
  if (m_keyState != nullptr) xkb_state_unref(m_keyState);
  if (m_keymap != nullptr) xkb_keymap_unref(m_keymap);
  if (m_xkb != nullptr) xkb_context_unref(m_xkb);
  // What the session asked is undone at the compositor before the program goes on.
  m_link.Roundtrip();
}

// Returns what Finish stored once m_done is set, or a failure at once when the connection breaks.
// Each pass does the work that is due first and sleeps last, so what the listeners change is
// handled at the top of the next pass.
OverlayResult OverlaySession::Run() {
  if (m_link.seat == nullptr)
    return OverlayResult::Failed("le compositeur n'offre aucun siège (souris, clavier)");
  if (!CreateOverlays()) return m_result;
  // Made before SeatChanged asks for the keyboard: OnKeymap drops a keymap that comes while there
  // is no context.
  m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  MakeCrosshair();
  m_link.onSeatChange = [this] { SeatChanged(); };
  // Called once by hand for the capabilities already announced; the callback serves later changes.
  SeatChanged();
  m_nextTick = Clock::Now() + kTick;

  wl_display* display = m_link.Display();
  std::vector<int> framesSeen(m_overlays.size(), 0);
  // A failure during the setup, such as no shared memory in ShowClear, has already set m_done, and
  // the loop is then skipped.
  while (!m_done) {
    const TimePoint now = Clock::Now();
    if (now >= m_nextTick) {
      Tick();
      // Keeps a steady beat without replaying a long stall. A tick due at 1000 ms and run at 1030
      // puts the next at 1100; run at 1450, it puts the next at 1450, so one prompt tick follows
      // instead of four.
      m_nextTick = std::max(m_nextTick + kTick, now);
    }
    if (m_heldKey && now >= m_nextRepeat) {
      // The deadline moves on here because Pressed, finding m_heldKey set, leaves it alone.
      m_nextRepeat = std::max(m_nextRepeat + m_repeatInterval, now);
      Pressed(*m_heldKey);
    }
    for (std::size_t i = 0; i < m_frames.size(); ++i)
      if (m_frames[i] != nullptr && m_frames[i]->Frames() != framesSeen[i]) {
        // Frames() is a running count, so comparing it notices a frame that came during the last
        // dispatch. A FrameCapture made later starts at 0, as its entry here does.
        framesSeen[i] = m_frames[i]->Frames();
        m_loupeDirty = true;
      }
    // The loupe first: a frame asked after it has moved shows it where it no longer covers
    // what is read.
    UpdateLoupe();
    if (m_capturing) Capture();
    // The capture or the loupe may just have finished the session; going on would sleep in poll
    // before returning.
    if (m_done) break;
    RequestLiveFrames(now);

    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    // After wl_display_prepare_read succeeds, each path must read or cancel, or libwayland's read
    // lock stays held. The flush comes before the sleep so that the compositor gets this pass's
    // requests. EAGAIN only means a full socket: the rest goes out with a later flush.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return OverlayResult::Failed(kLinkLost);
    }
    pollfd p{wl_display_get_fd(display), POLLIN, 0};
    // A timeout and an interrupted poll both cancel the read and go round again. A closed socket
    // also makes poll return above 0, and the read then reports the loss.
    if (poll(&p, 1, WaitMs(now)) > 0) {
      if (wl_display_read_events(display) < 0) return OverlayResult::Failed(kLinkLost);
    } else {
      wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) return OverlayResult::Failed(kLinkLost);
  }
  m_result.zoom = m_session.Zoom();
  return m_result;
}

// On false, m_result holds the reason. A surface that is closed or unconfigured after the
// roundtrip fails the whole pick, even if other outputs have theirs.
bool OverlaySession::CreateOverlays() {
  for (auto& output : m_link.outputs) {
    if (output->gone) continue;
    auto overlay = std::make_unique<Overlay>();
    overlay->session = this;
    // Counts overlays, not the link's outputs: with the first of three outputs gone, the second
    // gets index 0.
    overlay->index = m_overlays.size();
    overlay->output = output.get();
    overlay->surface = wl_compositor_create_surface(m_link.compositor);
    overlay->layer =
        zwlr_layer_shell_v1_get_layer_surface(m_link.layerShell, overlay->surface, output->output,
                                              ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "vermandol-pick");
    // The listener keeps this address. It stays good while m_overlays grows, since the vector
    // moves the unique_ptr and not the Overlay.
    zwlr_layer_surface_v1_add_listener(overlay->layer, &kLayerListener, overlay.get());
    // Anchored to all four edges with no size asked, the surface is given its size by the
    // compositor.
    zwlr_layer_surface_v1_set_anchor(
        overlay->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                            ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over the whole output, panels included, moving nothing aside.
    zwlr_layer_surface_v1_set_exclusive_zone(overlay->layer, -1);
    // Exclusive, so that keys reach the session without a click on a surface first.
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        overlay->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    if (m_link.viewporter != nullptr)
      overlay->viewport = wp_viewporter_get_viewport(m_link.viewporter, overlay->surface);
    // A first commit without a buffer is what makes the compositor send the configure; attaching
    // one before that is a protocol error.
    wl_surface_commit(overlay->surface);
    m_overlays.push_back(std::move(overlay));
  }
  // The entries start as null; CaptureOf makes an output's FrameCapture when it is first needed.
  m_frames.resize(m_overlays.size());
  m_loupeAtRequest.resize(m_overlays.size());
  if (m_overlays.empty()) {
    m_result = OverlayResult::Failed("le compositeur n'annonce aucun écran");
    return false;
  }
  // Each overlay's first size comes with its first configure.
  if (!m_link.Roundtrip()) {
    m_result = OverlayResult::Failed(kLinkLost);
    return false;
  }
  for (const auto& overlay : m_overlays)
    if (overlay->closed || !overlay->configured) {
      m_result = OverlayResult::Failed(
          "le compositeur a refusé la surface de sélection au-dessus de l'écran");
      return false;
    }
  return true;
}

void OverlaySession::OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer,
                                      std::uint32_t serial, std::uint32_t width,
                                      std::uint32_t height) {
  auto* overlay = static_cast<Overlay*>(data);
  // Acknowledged before the commits below, since a commit applies the last configure acknowledged.
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  overlay->configured = true;
  const Size size{static_cast<int>(width), static_cast<int>(height)};
  // For an unchanged size a bare commit applies the acknowledgement and leaves the surface's
  // content, a loupe included, as it is.
  if (size == overlay->size && overlay->clear != nullptr) {
    wl_surface_commit(overlay->surface);
    return;
  }
  overlay->size = size;
  overlay->session->ShowClear(*overlay);
}

void OverlaySession::OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
  auto* overlay = static_cast<Overlay*>(data);
  overlay->closed = true;
  OverlaySession* session = overlay->session;
  // Before the first configure nothing is finished here: CreateOverlays sees the closed flag and
  // reports the refusal.
  if (overlay->configured)
    session->Finish(OverlayResult::Failed(
        "le compositeur a fermé la surface de sélection au-dessus de l'écran"));
}

// Makes the whole surface transparent, both at first and to take a loupe down. Does nothing while
// the size is unknown.
void OverlaySession::ShowClear(Overlay& overlay) {
  if (overlay.size.width <= 0 || overlay.size.height <= 0) return;
  // One transparent pixel stretched over the output where the viewporter allows it; else a
  // transparent buffer of the surface's size. Zeroed shared memory is transparent black.
  if (overlay.viewport != nullptr) {
    if (overlay.clear == nullptr)
      overlay.clear = ShmBuffer::Create(m_link.shm, WL_SHM_FORMAT_ARGB8888, 1, 1, 4);
    // The destination stays in force on the surface, so the device-pixel buffer that ShowLoupe
    // attaches later is fitted to the same size without another call.
    wp_viewport_set_destination(overlay.viewport, overlay.size.width, overlay.size.height);
  } else {
    overlay.clear = ShmBuffer::Create(m_link.shm, WL_SHM_FORMAT_ARGB8888, overlay.size.width,
                                      overlay.size.height, overlay.size.width * 4);
  }
  if (overlay.clear == nullptr) {
    Finish(OverlayResult::Failed(
        "la mémoire partagée pour la surface de sélection n'a pas pu être préparée"));
    return;
  }
  wl_surface_attach(overlay.surface, overlay.clear->Buffer(), 0, 0);
  wl_surface_damage(overlay.surface, 0, 0, overlay.size.width, overlay.size.height);
  wl_surface_commit(overlay.surface);
  // RequestFrame and UpdateLoupe read this to know where a loupe lies, so it is emptied along with
  // the surface.
  overlay.shown.reset();
}

void OverlaySession::MakeCrosshair() {
  // 33 pixels a side, with the centre at column 16 and row 16.
  constexpr int side = 2 * kArm + 1;
  m_cursorBuffer = ShmBuffer::Create(m_link.shm, WL_SHM_FORMAT_ARGB8888, side, side, side * 4);
  // The pick goes on without a crosshair: ShowPointerImage then hides the pointer.
  if (m_cursorBuffer == nullptr) return;
  auto* pixels = reinterpret_cast<std::uint32_t*>(m_cursorBuffer->Data());
  std::fill_n(pixels, side * side, 0U);
  // A white line in a black outline, readable on any colour.
  for (int d = kGap; d <= kArm; ++d)
    for (int across = -1; across <= 1; ++across) {
      // Each arm is three pixels wide, white only in its middle; the first and last steps are
      // black right across and close the outline.
      const bool core = across == 0 && d > kGap && d < kArm;
      const std::uint32_t colour = core ? kWhite : kBlack;
      for (int sign : {-1, 1}) {
        // First the horizontal arms, then the vertical ones. With d = 16, sign = -1 and across =
        // 0, the two writes go to 16 * 33 + 0 = 528, the left end, and to 0 * 33 + 16 = 16, the
        // top end.
        pixels[(kArm + across) * side + kArm + sign * d] = colour;
        pixels[(kArm + sign * d) * side + kArm + across] = colour;
      }
    }
  m_cursor = wl_compositor_create_surface(m_link.compositor);
  wl_surface_attach(m_cursor, m_cursorBuffer->Buffer(), 0, 0);
  wl_surface_damage(m_cursor, 0, 0, side, side);
  wl_surface_commit(m_cursor);
}

void OverlaySession::ShowPointerImage() {
  // wl_pointer_set_cursor needs the serial of an enter event; 0 stands for none received yet.
  if (m_pointer == nullptr || m_enterSerial == 0) return;
  // No image at all while the loupe shows where the pixel is, nor when the crosshair could
  // not be drawn: the pointer's own image would lie over the pixel read.
  const bool crosshair = !m_loupe && m_cursorBuffer != nullptr;
  // The crosshair's centre on the sampled pixel, which the arrows move away from the pointer:
  // its arms never reach the pixels read. In the surface's units, to the nearest.
  Point offset;
  if (crosshair && m_pointerOverlay != nullptr && m_known) {
    const Size pixels = PixelsOf(m_pointerOverlay->index);
    const Size size = m_pointerOverlay->size;
    const auto units = [](int devicePixels, int surface, int frame) {
      if (frame <= 0) return 0;
      // On an output 1920 pixels wide shown on a surface of 1280 units, 3 device pixels make 2
      // units, and 5 make 3.33, rounded to 3.
      const double exact = static_cast<double>(devicePixels) * surface / frame;
      return static_cast<int>(std::lround(exact));
    };
    offset = {units(m_session.Sampled().x - m_session.Pointer().x, size.width, pixels.width),
              units(m_session.Sampled().y - m_session.Pointer().y, size.height, pixels.height)};
  }
  const std::optional<Point> shown = crosshair ? std::optional<Point>(offset) : std::nullopt;
  // The outer optional is empty until a first image is set; the inner one is empty for a hidden
  // pointer. A new enter serial sets the image again even if nothing moved, since the cursor is
  // undefined after each enter.
  if (m_cursorShown && *m_cursorShown == shown && m_cursorSerial == m_enterSerial) return;
  m_cursorShown = shown;
  m_cursorSerial = m_enterSerial;
  // The hotspot is the image's point laid on the pointer, so lowering it shifts the crosshair the
  // other way: an offset of 2 gives hotspot 14 and draws the centre 2 units right of the pointer.
  wl_pointer_set_cursor(m_pointer, m_enterSerial, crosshair ? m_cursor : nullptr, kArm - offset.x,
                        kArm - offset.y);
}

void OverlaySession::SeatChanged() {
  const std::uint32_t capabilities = m_link.seatCapabilities;
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && m_pointer == nullptr) {
    m_pointer = wl_seat_get_pointer(m_link.seat);
    wl_pointer_add_listener(m_pointer, &kPointerListener, this);
  }
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && m_keyboard == nullptr) {
    m_keyboard = wl_seat_get_keyboard(m_link.seat);
    wl_keyboard_add_listener(m_keyboard, &kKeyboardListener, this);
  }
}

void OverlaySession::OnPointerEnter(void* data, wl_pointer*, std::uint32_t serial,
                                    wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<OverlaySession*>(data);
  self->m_enterSerial = serial;
  self->PointerAt(surface, x, y);
}

void OverlaySession::OnPointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x,
                                     wl_fixed_t y) {
  // A motion event names no surface; null keeps the overlay found at the last enter.
  static_cast<OverlaySession*>(data)->PointerAt(nullptr, x, y);
}

Size OverlaySession::PixelsOf(std::size_t output) const {
  // The frame's own size once one has come; the output's mode before.
  const FrameCapture* frames = m_frames[output].get();
  if (frames != nullptr && frames->Pixels().width > 0) return frames->Pixels();
  const LinkOutput& shown = *m_overlays[output]->output;
  // The mode is the size before the transform: 1920 by 1080 under a quarter turn is shown as 1080
  // by 1920.
  return ShownSize(shown.mode, shown.transform);
}

bool OverlaySession::OnOutput(std::size_t output, Point pixel) const {
  const Size pixels = PixelsOf(output);
  return pixel.x >= 0 && pixel.y >= 0 && pixel.x < pixels.width && pixel.y < pixels.height;
}

void OverlaySession::PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  if (surface != nullptr) {
    // An enter on a surface that is not an overlay leaves this null, and motion is then ignored
    // until the next known one.
    m_pointerOverlay = nullptr;
    for (auto& overlay : m_overlays)
      if (overlay->surface == surface) m_pointerOverlay = overlay.get();
  }
  // Once a capture has begun the pointer no longer moves the sampled pixel.
  if (m_pointerOverlay == nullptr || m_capturing) return;
  const std::size_t output = m_pointerOverlay->index;
  const OutputPixel pixel = SurfaceToPixel(wl_fixed_to_double(x), wl_fixed_to_double(y),
                                           m_pointerOverlay->size, PixelsOf(output));
  const Point before = m_session.Sampled();
  if (m_known && output != m_output) {
    // Another output's pixels: its own space, with the zoom kept.
    m_session = PickSession(false, m_session.Zoom());
    // Set here as well because the comparison below cannot tell outputs apart: pixel (5, 5) on one
    // equals (5, 5) on the next.
    m_moved = m_loupeDirty = true;
  }
  m_known = true;
  m_output = output;
  m_session.PointerAt({pixel.x, pixel.y});
  // Motion that stays on the same sampled pixel costs neither a frame nor a redraw.
  if (m_session.Sampled() != before) m_moved = m_loupeDirty = true;
  ShowPointerImage();
}

void OverlaySession::OnPointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t,
                                     std::uint32_t button, std::uint32_t state) {
  auto* self = static_cast<OverlaySession*>(data);
  if (button != BTN_LEFT || state != WL_POINTER_BUTTON_STATE_PRESSED) return;
  self->Act(self->m_session.Click(), SessionKey::None, false);
}

void OverlaySession::OnPointerAxisDiscrete(void* data, wl_pointer*, std::uint32_t axis,
                                           std::int32_t discrete) {
  auto* self = static_cast<OverlaySession*>(data);
  if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
  // Wayland counts a notch towards the user as positive.
  self->Act(self->m_session.Wheel(-discrete), SessionKey::None, false);
}

void OverlaySession::OnKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                              std::uint32_t size) {
  auto* self = static_cast<OverlaySession*>(data);
  // The descriptor belongs to this handler, so each way out closes it. A zero size is turned away
  // before size - 1 below could wrap.
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || self->m_xkb == nullptr || size == 0) {
    close(fd);
    return;
  }
  // wl_keyboard asks for a private mapping; it outlives the close that follows.
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  // The size counts the text's final null byte, which xkbcommon is not given.
  xkb_keymap* keymap =
      xkb_keymap_new_from_buffer(self->m_xkb, static_cast<const char*>(text), size - 1,
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  // A keymap that does not compile leaves the former one in use.
  if (keymap == nullptr) return;
  // State and keymap are replaced together, as a state belongs to the keymap it was made from. The
  // new state has no modifiers until OnModifiers comes.
  if (self->m_keyState != nullptr) xkb_state_unref(self->m_keyState);
  if (self->m_keymap != nullptr) xkb_keymap_unref(self->m_keymap);
  self->m_keymap = keymap;
  self->m_keyState = xkb_state_new(keymap);
}

void OverlaySession::OnModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                                 std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  auto* self = static_cast<OverlaySession*>(data);
  // Wayland gives a single group, which goes in as the locked layout; the depressed and latched
  // layouts stay 0.
  if (self->m_keyState != nullptr)
    xkb_state_update_mask(self->m_keyState, depressed, latched, locked, 0, 0, group);
}

void OverlaySession::OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t,
                           std::uint32_t key, std::uint32_t state) {
  auto* self = static_cast<OverlaySession*>(data);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
    // Letting go of another key does not stop the arrow that repeats.
    if (self->m_heldKey == key) self->m_heldKey.reset();
    return;
  }
  // Emptied before Pressed, which starts a repeat only when no key is held.
  self->m_heldKey.reset();
  self->Pressed(key);
}

void OverlaySession::OnRepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
  auto* self = static_cast<OverlaySession*>(data);
  self->m_repeats = rate > 0;
  // The rate is in keys per second: 25 gives 40 ms. Above 1000 the division gives 0, raised to 1
  // ms so that the deadline still moves on.
  if (rate > 0) self->m_repeatInterval = std::chrono::milliseconds(std::max(1000 / rate, 1));
  self->m_repeatDelay = std::chrono::milliseconds(std::max(delay, 0));
}

// Serves both a real key press and the repeats that Run makes from m_heldKey. Keys that come
// before a keymap are dropped.
void OverlaySession::Pressed(std::uint32_t key) {
  if (m_keyState == nullptr) return;
  // Wayland's key codes are the kernel's; xkb counts from 8.
  const xkb_keycode_t code = key + 8;
  const std::uint32_t typed = xkb_state_key_get_utf32(m_keyState, code);
  // A character outside ASCII is passed as no character rather than cut down to a char.
  const SessionKey sessionKey =
      SessionKeyOf(VirtualKeyOfKeysym(xkb_state_key_get_one_sym(m_keyState, code)),
                   typed > 0 && typed < 0x80 ? static_cast<char>(typed) : '\0');
  const bool shift =
      xkb_state_mod_name_is_active(m_keyState, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
  // An arrow held down goes on nudging, as the compositor repeats keys for other programs;
  // the compositor leaves the repeating to the program.
  const bool arrow = Opposite(sessionKey) != SessionKey::None;
  // A repeat comes through here with m_heldKey already set, so the long first delay is not started
  // again.
  if (arrow && m_repeats && !m_heldKey) {
    m_heldKey = key;
    m_nextRepeat = Clock::Now() + m_repeatDelay;
  }
  Act(m_session.Key(sessionKey, shift), sessionKey, shift);
}

void OverlaySession::Act(const PickSession::Action& action, SessionKey key, bool shift) {
  using Outcome = PickSession::Outcome;
  // The key and shift count for Nudged alone: a nudge that leaves the output is taken back by the
  // opposite arrow with the same shift.
  switch (action.outcome) {
    case Outcome::Nudged:
      // The sampled pixel stays on the pointer's output, as the pointer does.
      if (!OnOutput(m_output, m_session.Sampled())) m_session.Key(Opposite(key), shift);
      m_moved = m_loupeDirty = true;
      ShowPointerImage();
      break;
    case Outcome::Capture:
      BeginCapture();
      break;
    case Outcome::Cancel:
      Finish(OverlayResult::Ended(OverlayResult::Outcome::Cancelled));
      break;
    case Outcome::Zoomed:
      m_loupeDirty = true;
      break;
    case Outcome::ToggleLoupe:
      m_loupe = !m_loupe && m_link.viewporter != nullptr;
      ShowPointerImage();
      m_loupeDirty = true;
      break;
    case Outcome::None:
      break;
  }
}

void OverlaySession::Tick() {
  if (!m_known || m_capturing) return;
  if (m_session.Tick(m_pick.captureTicks) == RestStep::Over) {
    BeginCapture();
    return;
  }
  // The rest's bar fills.
  if (m_loupe) m_loupeDirty = true;
}

// Freezes the output and pixel to read; the loop's calls to Capture do the rest. Nothing clears
// m_capturing, so a second click or rest changes nothing and the session can only end.
void OverlaySession::BeginCapture() {
  if (m_capturing || !m_known) return;
  m_capturing = true;
  m_captureOutput = m_output;
  m_capturePixel = {m_session.Sampled().x, m_session.Sampled().y};
  m_captureAsked = false;
}

FrameCapture& OverlaySession::CaptureOf(std::size_t output) {
  if (m_frames[output] == nullptr)
    m_frames[output] = std::make_unique<FrameCapture>(m_link, *m_overlays[output]->output);
  return *m_frames[output];
}

void OverlaySession::RequestFrame(std::size_t output) {
  // Noted before the request, because Square judges the frame by where the loupe was when it was
  // asked, not by where it is when the frame comes.
  m_loupeAtRequest[output] = m_overlays[output]->shown;
  CaptureOf(output).Request();
}

// Called on each pass while capturing and never waits: it asks, returns, and looks at the state
// again next time.
void OverlaySession::Capture() {
  FrameCapture& frames = CaptureOf(m_captureOutput);
  // A frame asked before the capture may show the screen as it was: a new one is asked once
  // it has come.
  if (!m_captureAsked) {
    if (frames.Current() == FrameCapture::State::Pending) return;
    RequestFrame(m_captureOutput);
    m_captureAsked = true;
    return;
  }
  if (frames.Current() == FrameCapture::State::Failed) {
    Finish(OverlayResult::Failed(frames.Error()));
    return;
  }
  if (frames.Current() != FrameCapture::State::Ready) return;
  // The low bit makes an even side odd, 4 becoming 5, so that the square has a middle pixel.
  const int side = std::clamp(m_pick.average, 1, kMaxAverage) | 1;
  // The frame is known to be ready, so an empty answer here means that the loupe overlapped the
  // square at the request.
  const std::optional<std::vector<ColorRef>> cells = Square(m_captureOutput, m_capturePixel, side);
  if (!cells) {
    // The loupe had not moved away yet: once more, now that it has.
    m_captureAsked = false;
    return;
  }
  const Overlay& overlay = *m_overlays[m_captureOutput];
  // On an output at layout x 1920 with 1.5 device pixels to a unit, pixel 3 is reported as 1920 +
  // 2 = 1922.
  const LayoutPoint position =
      PixelToLayout({overlay.output->layout, PixelsOf(m_captureOutput)}, m_capturePixel);
  OverlayResult picked =
      OverlayResult::Ended(OverlayResult::Outcome::Picked, AverageOfSquare(*cells, side, side));
  picked.position = Point{position.x, position.y};
  Finish(std::move(picked));
}

std::optional<std::vector<ColorRef>> OverlaySession::Square(std::size_t output, OutputPixel at,
                                                            int side) const {
  const FrameCapture* frames = m_frames[output].get();
  // While a new frame is pending, its copy goes into the same memory, so nothing can be read.
  if (frames == nullptr || frames->Current() != FrameCapture::State::Ready) return std::nullopt;
  const Rect square = SquareAround({at.x, at.y}, side);
  if (m_loupeAtRequest[output] && Overlaps(*m_loupeAtRequest[output], square)) return std::nullopt;
  return frames->PixelsIn(square);
}

void OverlaySession::UpdateLoupe() {
  if (!m_loupeDirty) return;
  // Cleared first, because ShowLoupe sets it again when it finds no free buffer.
  m_loupeDirty = false;
  const bool wanted = m_loupe && m_known;
  // Takes the loupe off outputs the pointer has left, and off all of them when it is switched off.
  for (auto& overlay : m_overlays)
    if (overlay->shown && (!wanted || overlay->index != m_output)) ShowClear(*overlay);
  if (!wanted) return;

  Overlay& overlay = *m_overlays[m_output];
  const Size pixels = PixelsOf(m_output);
  const Point sampled = m_session.Sampled();
  LoupeView view;
  view.zoom = m_session.Zoom();
  view.factor = overlay.size.width > 0 ? static_cast<double>(pixels.width) / overlay.size.width : 1;
  view.side = LoupeSide(view.zoom, m_pick.average);
  view.average = std::clamp(m_pick.average, 1, kMaxAverage) | 1;
  std::optional<std::vector<ColorRef>> cells = Square(m_output, {sampled.x, sampled.y}, view.side);
  if (!cells) {
    // Drawn once a frame shows the square; a loupe over the square is moved away at once, its
    // cells hatched, so that the next frame shows what lies beneath it.
    m_moved = true;
    // With no loupe in the way there is nothing to draw yet: m_moved has a frame asked, and its
    // arrival marks the loupe dirty again.
    if (!overlay.shown || !Overlaps(*overlay.shown, SquareAround(sampled, view.side))) return;
    cells = std::vector<ColorRef>(static_cast<std::size_t>(view.side) * view.side, CLR_INVALID);
  }
  view.cells = std::move(*cells);
  view.colour = AverageOfSquare(view.cells, view.side, view.average);
  if (view.colour != CLR_INVALID && m_pick.colourText)
    view.colourText = m_pick.colourText(view.colour);
  const LayoutPoint position =
      PixelToLayout({overlay.output->layout, pixels}, {sampled.x, sampled.y});
  view.position = {position.x, position.y};
  view.rest = RestProgress(m_session.StillTicks(), m_pick.captureTicks);
  const LoupePicture picture = DrawLoupe(view);
  // An empty place makes ShowLoupe take down the loupe that is shown.
  const std::optional<Rect> place = PlaceLoupe(sampled, view.side, {picture.width, picture.height},
                                               {0, 0, pixels.width, pixels.height});
  ShowLoupe(overlay, place, picture.pixels, picture.width);
}

void OverlaySession::ShowLoupe(Overlay& overlay, const std::optional<Rect>& place,
                               const std::vector<std::uint32_t>& picture, int width) {
  if (!place) {
    if (overlay.shown) ShowClear(overlay);
    return;
  }
  const Size pixels = PixelsOf(overlay.index);
  int index = -1;
  // Takes the first buffer the compositor is not reading, making or resizing it on the way, since
  // writing into a busy one could show a half-drawn loupe.
  for (int i = 0; i < 2 && index < 0; ++i) {
    std::unique_ptr<ShmBuffer>& buffer = overlay.pictures[i];
    if (buffer != nullptr &&
        !buffer->Matches(WL_SHM_FORMAT_ARGB8888, pixels.width, pixels.height, pixels.width * 4)) {
      // A busy buffer of the wrong size is left until it comes back, and replaced on a later draw.
      if (buffer->Busy()) continue;
      buffer.reset();
      // The new buffer holds no old loupe to wipe.
      overlay.drawn[i].reset();
    }
    if (buffer == nullptr) {
      buffer = ShmBuffer::Create(m_link.shm, WL_SHM_FORMAT_ARGB8888, pixels.width, pixels.height,
                                 pixels.width * 4);
      if (buffer == nullptr) return;
    }
    if (!buffer->Busy()) index = i;
  }
  // Both still with the compositor: drawn once one comes back.
  if (index < 0) {
    m_loupeDirty = true;
    return;
  }
  ShmBuffer& buffer = *overlay.pictures[index];
  auto* memory = reinterpret_cast<std::uint32_t*>(buffer.Data());
  // Clips to the frame, so a rectangle reaching past an edge never writes outside the buffer.
  const auto rows = [&](const Rect& r, const auto& paint) {
    for (int y = std::max(r.top, 0); y < std::min(r.top + r.height, pixels.height); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.left + r.width, pixels.width); ++x)
        paint(x, y);
  };
  if (const std::optional<Rect>& old = overlay.drawn[index]) {
    rows(*old, [&](int x, int y) { memory[y * pixels.width + x] = 0; });
    wl_surface_damage_buffer(overlay.surface, old->left, old->top, old->width, old->height);
  }
  rows(*place, [&](int x, int y) {
    memory[y * pixels.width + x] = picture[(y - place->top) * width + (x - place->left)];
  });
  wl_surface_damage_buffer(overlay.surface, place->left, place->top, place->width, place->height);
  // Kept per buffer: the two can hold loupes at different places, and the next draw into this one
  // must wipe its own.
  overlay.drawn[index] = place;
  wl_surface_attach(overlay.surface, buffer.Buffer(), 0, 0);
  wl_surface_commit(overlay.surface);
  buffer.Attached();
  overlay.shown = place;
}

void OverlaySession::RequestLiveFrames(TimePoint now) {
  // Each early return leaves m_moved as it is, so a move made too soon or during a pending frame
  // is served by a later pass.
  if (m_capturing || !m_moved || !m_known) return;
  if (CaptureOf(m_output).Current() == FrameCapture::State::Pending) return;
  if (now - m_lastLiveRequest < kLiveFrameInterval) return;
  RequestFrame(m_output);
  m_lastLiveRequest = now;
  m_moved = false;
}

int OverlaySession::WaitMs(TimePoint now) const {
  TimePoint next = m_nextTick;
  if (m_heldKey) next = std::min(next, m_nextRepeat);
  if (m_moved) next = std::min(next, m_lastLiveRequest + kLiveFrameInterval);
  // Soon again when the loupe waits for a buffer that the compositor still reads.
  if (m_loupeDirty) next = std::min(next, now + std::chrono::milliseconds(4));
  // Rounded up: 0.4 ms left gives 1, where 0 would spin through passes with nothing due yet.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
  return static_cast<int>(std::clamp<long long>(left, 0, kTick.count()));
}

void OverlaySession::Finish(OverlayResult result) {
  // The first result stands: a surface closed after the pick cannot turn it into a failure.
  if (m_done) return;
  m_done = true;
  m_result = std::move(result);
}

}  // namespace vermandol::os
