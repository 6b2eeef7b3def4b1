#include "platform/wlroots/overlay_session.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "runtime/clock.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace vermandol::os {
namespace {

// While the pointer moves, frames of its output at twice the live readout's pace at most;
// none while it rests.
constexpr auto kLiveFrameInterval = std::chrono::milliseconds(50);

// The crosshair: arms from kGap to kArm units from its centre. Every pixel within kGap - 1 of
// the centre stays transparent, more than half the largest averaged square (15 x 15), since a
// compositor that draws the pointer in software draws it into the frames too.
constexpr int kArm = 16;
constexpr int kGap = 9;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;

OverlayResult Failure(std::string error) {
  return {OverlayResult::Outcome::Failed, CLR_INVALID, std::move(error)};
}

}  // namespace

const zwlr_layer_surface_v1_listener OverlaySession::kLayerListener = {OnLayerConfigure,
                                                                       OnLayerClosed};
const wl_pointer_listener OverlaySession::kPointerListener = {
    OnPointerEnter,        OnPointerLeave,  OnPointerMotion,     OnPointerButton,
    OnPointerAxis,         OnPointerFrame,  OnPointerAxisSource, OnPointerAxisStop,
    OnPointerAxisDiscrete, OnPointerAxis120};
const wl_keyboard_listener OverlaySession::kKeyboardListener = {
    OnKeymap, OnKeyboardEnter, OnKeyboardLeave, OnKey, OnModifiers, OnRepeatInfo};

OverlaySession::OverlaySession(WaylandLink& link, std::chrono::milliseconds rest)
    : m_link(link), m_point(rest) {}

OverlaySession::~OverlaySession() {
  m_link.onSeatChange = nullptr;
  m_frames.clear();
  for (auto& overlay : m_overlays) {
    if (overlay->viewport != nullptr) wp_viewport_destroy(overlay->viewport);
    if (overlay->layer != nullptr) zwlr_layer_surface_v1_destroy(overlay->layer);
    if (overlay->surface != nullptr) wl_surface_destroy(overlay->surface);
  }
  m_overlays.clear();
  m_cursorBuffer.reset();
  if (m_cursor != nullptr) wl_surface_destroy(m_cursor);
  if (m_pointer != nullptr) wl_pointer_release(m_pointer);
  if (m_keyboard != nullptr) wl_keyboard_release(m_keyboard);
  if (m_keyState != nullptr) xkb_state_unref(m_keyState);
  if (m_keymap != nullptr) xkb_keymap_unref(m_keymap);
  if (m_xkb != nullptr) xkb_context_unref(m_xkb);
  // What the session asked is undone at the compositor before the program goes on.
  m_link.Roundtrip();
}

OverlayResult OverlaySession::Run() {
  if (m_link.seat == nullptr)
    return Failure("le compositeur n'offre aucun siège (souris, clavier)");
  if (!CreateOverlays()) return m_result;
  m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  MakeCrosshair();
  m_link.onSeatChange = [this] { SeatChanged(); };
  SeatChanged();

  wl_display* display = m_link.Display();
  while (!m_done) {
    const TimePoint now = Clock::Now();
    if (m_capturing) {
      Capture();
    } else if (const auto due = m_point.CaptureTime(); due && now >= *due) {
      m_capturing = true;
      m_captureOutput = m_point.Output();
      m_capturePixel = m_point.Sampled();
      Capture();
    }
    if (m_done) break;
    RequestFrames(now);

    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return Failure("la connexion au compositeur Wayland a été perdue");
    }
    pollfd p{wl_display_get_fd(display), POLLIN, 0};
    const int ready = poll(&p, 1, WaitMs(now));
    if (ready > 0) {
      if (wl_display_read_events(display) < 0)
        return Failure("la connexion au compositeur Wayland a été perdue");
    } else {
      wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0)
      return Failure("la connexion au compositeur Wayland a été perdue");
  }
  return m_result;
}

bool OverlaySession::CreateOverlays() {
  for (auto& output : m_link.outputs) {
    if (output->gone) continue;
    auto overlay = std::make_unique<Overlay>();
    overlay->session = this;
    overlay->index = m_overlays.size();
    overlay->output = output.get();
    overlay->surface = wl_compositor_create_surface(m_link.compositor);
    overlay->layer =
        zwlr_layer_shell_v1_get_layer_surface(m_link.layerShell, overlay->surface, output->output,
                                              ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "vermandol-pick");
    zwlr_layer_surface_v1_add_listener(overlay->layer, &kLayerListener, overlay.get());
    zwlr_layer_surface_v1_set_anchor(
        overlay->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                            ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over the whole output, panels included, moving nothing aside.
    zwlr_layer_surface_v1_set_exclusive_zone(overlay->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        overlay->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    if (m_link.viewporter != nullptr)
      overlay->viewport = wp_viewporter_get_viewport(m_link.viewporter, overlay->surface);
    wl_surface_commit(overlay->surface);
    m_overlays.push_back(std::move(overlay));
  }
  if (m_overlays.empty()) {
    m_result = Failure("le compositeur n'annonce aucun écran");
    return false;
  }
  // Each overlay's first size comes with its first configure.
  if (!m_link.Roundtrip()) {
    m_result = Failure("la connexion au compositeur Wayland a été perdue");
    return false;
  }
  for (const auto& overlay : m_overlays)
    if (overlay->closed || !overlay->configured) {
      m_result = Failure("le compositeur a refusé la surface de sélection au-dessus de l'écran");
      return false;
    }
  return true;
}

void OverlaySession::OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer,
                                      std::uint32_t serial, std::uint32_t width,
                                      std::uint32_t height) {
  auto* overlay = static_cast<Overlay*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  overlay->configured = true;
  const Size size{static_cast<int>(width), static_cast<int>(height)};
  if (size == overlay->size && overlay->buffer != nullptr) {
    wl_surface_commit(overlay->surface);
    return;
  }
  overlay->size = size;
  overlay->session->ShowTransparent(*overlay);
}

void OverlaySession::OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
  auto* overlay = static_cast<Overlay*>(data);
  overlay->closed = true;
  OverlaySession* session = overlay->session;
  if (!session->m_done && overlay->configured)
    session->Finish(Failure("le compositeur a fermé la surface de sélection au-dessus de l'écran"));
}

void OverlaySession::ShowTransparent(Overlay& overlay) {
  if (overlay.size.width <= 0 || overlay.size.height <= 0) return;
  // One transparent pixel stretched over the output where the viewporter allows it; else a
  // transparent buffer of the surface's size. Zeroed shared memory is transparent black.
  if (overlay.viewport != nullptr) {
    if (overlay.buffer == nullptr)
      overlay.buffer = ShmBuffer::Create(m_link.shm, WL_SHM_FORMAT_ARGB8888, 1, 1, 4);
    wp_viewport_set_destination(overlay.viewport, overlay.size.width, overlay.size.height);
  } else {
    overlay.buffer = ShmBuffer::Create(m_link.shm, WL_SHM_FORMAT_ARGB8888, overlay.size.width,
                                       overlay.size.height, overlay.size.width * 4);
  }
  if (overlay.buffer == nullptr) {
    Finish(Failure("la mémoire partagée pour la surface de sélection n'a pas pu être préparée"));
    return;
  }
  wl_surface_attach(overlay.surface, overlay.buffer->Buffer(), 0, 0);
  wl_surface_damage(overlay.surface, 0, 0, overlay.size.width, overlay.size.height);
  wl_surface_commit(overlay.surface);
}

void OverlaySession::MakeCrosshair() {
  constexpr int side = 2 * kArm + 1;
  m_cursorBuffer = ShmBuffer::Create(m_link.shm, WL_SHM_FORMAT_ARGB8888, side, side, side * 4);
  if (m_cursorBuffer == nullptr) return;
  auto* pixels = reinterpret_cast<std::uint32_t*>(m_cursorBuffer->Data());
  std::fill(pixels, pixels + side * side, 0U);
  // A white line in a black outline, readable on any colour.
  for (int d = kGap; d <= kArm; ++d)
    for (int across = -1; across <= 1; ++across) {
      const bool core = across == 0 && d > kGap && d < kArm;
      const std::uint32_t colour = core ? kWhite : kBlack;
      for (int sign : {-1, 1}) {
        pixels[(kArm + across) * side + kArm + sign * d] = colour;
        pixels[(kArm + sign * d) * side + kArm + across] = colour;
      }
    }
  m_cursor = wl_compositor_create_surface(m_link.compositor);
  wl_surface_attach(m_cursor, m_cursorBuffer->Buffer(), 0, 0);
  wl_surface_damage(m_cursor, 0, 0, side, side);
  wl_surface_commit(m_cursor);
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

void OverlaySession::OnPointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                                    wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<OverlaySession*>(data);
  // The crosshair's centre on the pointer's hot spot; with no image at all when it could
  // not be drawn, rather than the pointer's own image over the pixel read.
  wl_pointer_set_cursor(pointer, serial, self->m_cursorBuffer != nullptr ? self->m_cursor : nullptr,
                        kArm, kArm);
  self->PointerAt(surface, x, y);
}

void OverlaySession::OnPointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x,
                                     wl_fixed_t y) {
  auto* self = static_cast<OverlaySession*>(data);
  self->PointerAt(nullptr, x, y);
}

void OverlaySession::PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  if (surface != nullptr) {
    m_pointerOverlay = nullptr;
    for (auto& overlay : m_overlays)
      if (overlay->surface == surface) m_pointerOverlay = overlay.get();
  }
  Overlay* current = m_pointerOverlay;
  if (current == nullptr || m_capturing) return;
  FrameCapture& frames = CaptureOf(current->index);
  // The frame's own size once one has come; the output's mode before.
  const Size pixels = frames.Pixels().width > 0 ? frames.Pixels() : current->output->mode;
  const OutputPixel pixel =
      SurfaceToPixel(wl_fixed_to_double(x), wl_fixed_to_double(y), current->size, pixels);
  const OutputPixel before = m_point.Sampled();
  const bool known = m_point.Known();
  m_point.PointerAt(current->index, pixels, pixel, Clock::Now());
  if (!known || before != m_point.Sampled()) m_moved = true;
}

void OverlaySession::OnPointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t,
                                     std::uint32_t button, std::uint32_t state) {
  auto* self = static_cast<OverlaySession*>(data);
  if (button != BTN_LEFT || state != WL_POINTER_BUTTON_STATE_PRESSED) return;
  if (self->m_capturing || !self->m_point.Known()) return;
  self->m_capturing = true;
  self->m_captureOutput = self->m_point.Output();
  self->m_capturePixel = self->m_point.Sampled();
}

void OverlaySession::OnKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                              std::uint32_t size) {
  auto* self = static_cast<OverlaySession*>(data);
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || self->m_xkb == nullptr) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap =
      xkb_keymap_new_from_buffer(self->m_xkb, static_cast<const char*>(text), size - 1,
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  if (self->m_keyState != nullptr) xkb_state_unref(self->m_keyState);
  if (self->m_keymap != nullptr) xkb_keymap_unref(self->m_keymap);
  self->m_keymap = keymap;
  self->m_keyState = xkb_state_new(keymap);
}

void OverlaySession::OnModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                                 std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  auto* self = static_cast<OverlaySession*>(data);
  if (self->m_keyState != nullptr)
    xkb_state_update_mask(self->m_keyState, depressed, latched, locked, 0, 0, group);
}

void OverlaySession::OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t,
                           std::uint32_t key, std::uint32_t state) {
  auto* self = static_cast<OverlaySession*>(data);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED || self->m_keyState == nullptr) return;
  // Wayland's key codes are the kernel's; xkb counts from 8.
  const xkb_keysym_t keysym = xkb_state_key_get_one_sym(self->m_keyState, key + 8);
  const bool shift = xkb_state_mod_name_is_active(self->m_keyState, XKB_MOD_NAME_SHIFT,
                                                  XKB_STATE_MODS_EFFECTIVE) > 0;
  const PickKey action = PickKeyOf(keysym, shift);
  switch (action.kind) {
    case PickKey::Kind::Cancel:
      self->Finish({OverlayResult::Outcome::Cancelled, CLR_INVALID, {}});
      break;
    case PickKey::Kind::Capture:
      if (self->m_capturing || !self->m_point.Known()) break;
      self->m_capturing = true;
      self->m_captureOutput = self->m_point.Output();
      self->m_capturePixel = self->m_point.Sampled();
      break;
    case PickKey::Kind::Nudge:
      if (self->m_capturing) break;
      self->m_point.Nudge(action.dx, action.dy, Clock::Now());
      self->m_moved = true;
      break;
    case PickKey::Kind::None:
      break;
  }
}

FrameCapture& OverlaySession::CaptureOf(std::size_t output) {
  if (m_frames.size() < m_overlays.size()) m_frames.resize(m_overlays.size());
  if (m_frames[output] == nullptr)
    m_frames[output] = std::make_unique<FrameCapture>(m_link, *m_overlays[output]->output);
  return *m_frames[output];
}

void OverlaySession::Capture() {
  FrameCapture& frames = CaptureOf(m_captureOutput);
  // A frame asked before the capture may show the screen as it was: a new one is asked once
  // it has come.
  if (!m_captureAsked) {
    if (frames.Current() == FrameCapture::State::Pending) return;
    frames.Request();
    m_captureAsked = true;
    return;
  }
  switch (frames.Current()) {
    case FrameCapture::State::Failed:
      Finish(Failure(frames.Error()));
      break;
    case FrameCapture::State::Ready:
      Finish({OverlayResult::Outcome::Picked, frames.Pixel(m_capturePixel), {}});
      break;
    default:
      break;
  }
}

void OverlaySession::RequestFrames(TimePoint now) {
  if (m_capturing || !m_moved || !m_point.Known()) return;
  FrameCapture& frames = CaptureOf(m_point.Output());
  if (frames.Current() == FrameCapture::State::Pending) return;
  if (now - m_lastLiveRequest < kLiveFrameInterval) return;
  frames.Request();
  m_lastLiveRequest = now;
  m_moved = false;
}

int OverlaySession::WaitMs(TimePoint now) const {
  std::optional<TimePoint> next;
  const auto sooner = [&next](TimePoint t) {
    if (!next || t < *next) next = t;
  };
  if (m_capturing) return -1;
  if (const auto due = m_point.CaptureTime()) sooner(*due);
  if (m_moved) sooner(m_lastLiveRequest + kLiveFrameInterval);
  if (!next) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60000));
}

void OverlaySession::Finish(OverlayResult result) {
  if (m_done) return;
  m_done = true;
  m_result = std::move(result);
}

}  // namespace vermandol::os
