#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "loupe/pick_session.h"
#include "platform/overlay_reader.h"
#include "platform/wlroots/frame_capture.h"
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
// every click and key, the pointer's image replaced by a crosshair whose centre and its
// neighbours are transparent (by nothing when the loupe shows the pixel), frames of the output
// under the pointer, and the loupe drawn on the overlay away from the pixels it reads. The
// rules are the pick session's (loupe/pick_session.h), in device pixels of the pointer's
// output.
class OverlaySession {
 public:
  OverlaySession(WaylandLink& link, const OverlayPick& pick);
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
    // The surface's size in the layout.
    Size size;
    bool configured = false;
    bool closed = false;
    // One transparent pixel stretched over the output, shown while the loupe is elsewhere.
    std::unique_ptr<ShmBuffer> clear;
    // The output's device pixels, in turn, while the loupe is on it, with where each holds it.
    std::unique_ptr<ShmBuffer> pictures[2];
    std::optional<Rect> drawn[2];
    // Where the compositor shows the loupe on this output, in its device pixels.
    std::optional<Rect> shown;
  };

  using TimePoint = std::chrono::steady_clock::time_point;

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
  static void OnPointerAxisDiscrete(void* data, wl_pointer* pointer, std::uint32_t axis,
                                    std::int32_t discrete);
  static void OnPointerAxis120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static void OnKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd,
                       std::uint32_t size);
  static void OnKeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
  static void OnKeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    static_cast<OverlaySession*>(data)->m_heldKey.reset();
  }
  static void OnKey(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                    std::uint32_t key, std::uint32_t state);
  static void OnModifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                          std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                          std::uint32_t group);
  static void OnRepeatInfo(void* data, wl_keyboard* keyboard, std::int32_t rate,
                           std::int32_t delay);
  static const zwlr_layer_surface_v1_listener kLayerListener;
  static const wl_pointer_listener kPointerListener;
  static const wl_keyboard_listener kKeyboardListener;

  bool CreateOverlays();
  void ShowClear(Overlay& overlay);
  void MakeCrosshair();
  void ShowPointerImage();
  // Takes the seat's pointer and keyboard as soon as it has them.
  void SeatChanged();
  void PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  // A key pressed, or repeated while it is held.
  void Pressed(std::uint32_t key);
  void Act(const PickSession::Action& action, SessionKey key, bool shift);
  void BeginCapture();
  void Capture();
  void Tick();
  // Draws the loupe where it belongs now, or takes it off the overlays.
  void UpdateLoupe();
  void ShowLoupe(Overlay& overlay, const std::optional<Rect>& place,
                 const std::vector<std::uint32_t>& picture, int width);
  // The colours of the square of `side` pixels around `at` in the output's last frame; none
  // while the frame is missing or shows the loupe where the square lies.
  std::optional<std::vector<ColorRef>> Square(std::size_t output, OutputPixel at, int side) const;
  void RequestFrame(std::size_t output);
  void RequestLiveFrames(TimePoint now);
  int WaitMs(TimePoint now) const;
  FrameCapture& CaptureOf(std::size_t output);
  Size PixelsOf(std::size_t output) const;
  bool OnOutput(std::size_t output, Point pixel) const;
  void Finish(OverlayResult result);

  WaylandLink& m_link;
  OverlayPick m_pick;
  PickSession m_session;
  bool m_loupe;
  std::vector<std::unique_ptr<Overlay>> m_overlays;
  std::vector<std::unique_ptr<FrameCapture>> m_frames;
  // Where the loupe stood on each output when its pending frame was asked.
  std::vector<std::optional<Rect>> m_loupeAtRequest;
  // The overlay the pointer entered last; motions are in its coordinates.
  Overlay* m_pointerOverlay = nullptr;
  std::uint32_t m_enterSerial = 0;
  // The crosshair's offset from the pointer as last set (none: no image), for that serial.
  std::optional<std::optional<Point>> m_cursorShown;
  std::uint32_t m_cursorSerial = 0;
  wl_pointer* m_pointer = nullptr;
  wl_keyboard* m_keyboard = nullptr;
  wl_surface* m_cursor = nullptr;
  std::unique_ptr<ShmBuffer> m_cursorBuffer;
  xkb_context* m_xkb = nullptr;
  xkb_keymap* m_keymap = nullptr;
  xkb_state* m_keyState = nullptr;

  // The arrow held down, repeated as the compositor says (none at a rate of 0).
  std::optional<std::uint32_t> m_heldKey;
  TimePoint m_nextRepeat;
  std::chrono::milliseconds m_repeatDelay{600};
  std::chrono::milliseconds m_repeatInterval{40};
  bool m_repeats = true;

  bool m_known = false;
  std::size_t m_output = 0;
  TimePoint m_nextTick;
  // The sampled pixel moved since the last live frame was asked; the loupe must be redrawn.
  bool m_moved = false;
  bool m_loupeDirty = false;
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
