#pragma once
#include <chrono>
#include <memory>
#include <vector>

#include "platform/overlay_reader.h"
#include "platform/wlroots/frame_capture.h"
#include "platform/wlroots/pick_rules.h"
#include "platform/wlroots/wayland_link.h"

struct wl_surface;
struct zwlr_layer_surface_v1;
struct zwlr_layer_surface_v1_listener;
struct wp_viewport;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace vermandol::os {

// One pick session: a transparent surface on the overlay layer of each output, which takes
// every click and key, a crosshair for the pointer whose centre and its neighbours are
// transparent, and frames of the output under the pointer.
class OverlaySession {
 public:
  OverlaySession(WaylandLink& link, std::chrono::milliseconds rest);
  OverlaySession(const OverlaySession&) = delete;
  OverlaySession& operator=(const OverlaySession&) = delete;
  ~OverlaySession();

  OverlayResult Run();

 private:
  struct Overlay {
    OverlaySession* session = nullptr;
    std::size_t index = 0;
    LinkOutput* output = nullptr;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    wp_viewport* viewport = nullptr;
    std::unique_ptr<ShmBuffer> buffer;
    Size size;
    bool configured = false;
    bool closed = false;
  };

  using TimePoint = std::chrono::steady_clock::time_point;

  // Listeners of the compositor's events.
  static void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                               std::uint32_t width, std::uint32_t height);
  static void OnLayerClosed(void* data, zwlr_layer_surface_v1* layer);
  static void OnPointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                             wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  static void OnPointerLeave(void*, wl_pointer*, std::uint32_t, wl_surface*) {}
  static void OnPointerMotion(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x,
                              wl_fixed_t y);
  static void OnPointerButton(void* data, wl_pointer* pointer, std::uint32_t serial,
                              std::uint32_t time, std::uint32_t button, std::uint32_t state);
  static void OnPointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
  static void OnPointerFrame(void*, wl_pointer*) {}
  static void OnPointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
  static void OnPointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
  static void OnPointerAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static void OnPointerAxis120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static void OnKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd,
                       std::uint32_t size);
  static void OnKeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
  static void OnKeyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
  static void OnKey(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                    std::uint32_t key, std::uint32_t state);
  static void OnModifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                          std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                          std::uint32_t group);
  static void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
  static const zwlr_layer_surface_v1_listener kLayerListener;
  static const wl_pointer_listener kPointerListener;
  static const wl_keyboard_listener kKeyboardListener;

  bool CreateOverlays();
  void ShowTransparent(Overlay& overlay);
  void MakeCrosshair();
  // Takes the seat's pointer and keyboard as soon as it has them.
  void SeatChanged();
  void PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  void Capture();
  // Asks for the frames the session needs now; the time of the next wish, if any.
  void RequestFrames(TimePoint now);
  // The loop's wait until the next thing falls due, in milliseconds (-1: none).
  int WaitMs(TimePoint now) const;
  FrameCapture& CaptureOf(std::size_t output);
  void Finish(OverlayResult result);

  WaylandLink& m_link;
  PickPoint m_point;
  std::vector<std::unique_ptr<Overlay>> m_overlays;
  std::vector<std::unique_ptr<FrameCapture>> m_frames;
  // The overlay the pointer entered last; motions are in its coordinates.
  Overlay* m_pointerOverlay = nullptr;
  wl_pointer* m_pointer = nullptr;
  wl_keyboard* m_keyboard = nullptr;
  wl_surface* m_cursor = nullptr;
  std::unique_ptr<ShmBuffer> m_cursorBuffer;
  xkb_context* m_xkb = nullptr;
  xkb_keymap* m_keymap = nullptr;
  xkb_state* m_keyState = nullptr;

  // The pointer moved to another pixel since the last live frame was asked.
  bool m_moved = false;
  TimePoint m_lastLiveRequest;
  // A capture under way: the pixel it reads, and whether its frame has been asked.
  bool m_capturing = false;
  std::size_t m_captureOutput = 0;
  OutputPixel m_capturePixel;
  bool m_captureAsked = false;
  bool m_done = false;
  OverlayResult m_result;
};

}  // namespace vermandol::os
