#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "colour/colorref.h"
#include "platform/wlroots/layout_space.h"
#include "platform/wlroots/shm_pixels.h"
#include "platform/wlroots/wayland_link.h"

struct zwlr_screencopy_frame_v1;
struct zwlr_screencopy_frame_v1_listener;

namespace vermandol::os {

// Frames of one output copied by screencopy into shared memory, one at a time, the pointer's
// image left out where the compositor can. The buffer is kept from one frame to the next.
class FrameCapture {
 public:
  enum class State { Idle, Pending, Ready, Failed };

  FrameCapture(WaylandLink& link, LinkOutput& output) : m_link(link), m_output(output) {}
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;
  ~FrameCapture();

  // Asks for a new frame, into the memory of the last one.
  void Request();
  State Current() const { return m_state; }
  // How many frames have come: a new number tells a new frame.
  int Frames() const { return m_frames; }
  // Why the last request failed, in French.
  const std::string& Error() const { return m_error; }
  // The frame's size in device pixels, as the layout shows the output (after its transform).
  Size Pixels() const;
  // The colour of a device pixel of the frame that came last, as the layout shows the output;
  // CLR_INVALID outside it, and while a new frame is being copied into the same memory.
  ColorRef Pixel(OutputPixel pixel) const;
  // The colours of a rectangle of those device pixels, row by row, each as Pixel gives it.
  std::vector<ColorRef> PixelsIn(const Rect& rect) const;

 private:
  static void OnBuffer(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format,
                       std::uint32_t width, std::uint32_t height, std::uint32_t stride);
  static void OnFlags(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t flags);
  static void OnReady(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t, std::uint32_t,
                      std::uint32_t);
  static void OnFailed(void* data, zwlr_screencopy_frame_v1* frame);
  static void OnDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                       std::uint32_t, std::uint32_t) {}
  static void OnDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                       std::uint32_t) {}
  static void OnBufferDone(void* data, zwlr_screencopy_frame_v1* frame);
  static const zwlr_screencopy_frame_v1_listener kListener;

  void Copy();
  void Fail(std::string error);
  void EndFrame();

  WaylandLink& m_link;
  LinkOutput& m_output;
  zwlr_screencopy_frame_v1* m_pending = nullptr;
  State m_state = State::Idle;
  int m_frames = 0;
  std::string m_error;
  // The format of the pending frame: the first shared-memory one this program reads.
  ShmFrame m_offered;
  bool m_formatChosen = false;
  bool m_copied = false;
  // The frame that was copied last.
  ShmFrame m_frame;
  std::unique_ptr<ShmBuffer> m_buffer;
};

}  // namespace vermandol::os
