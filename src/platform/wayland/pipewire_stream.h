#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/wayland/frame_pixels.h"
#include "platform/wayland/image_watch.h"

class QSocketNotifier;
struct pw_buffer;
struct pw_context;
struct pw_core;
struct pw_loop;
struct pw_stream;
struct spa_hook;
struct spa_pod;

namespace vermandol::os {

struct PipeWireLibrary;

// The screen-cast stream of one monitor, received on the GUI thread: PipeWire's loop runs from
// the Qt event loop (its descriptor on a socket notifier), so no thread of ours exists. It keeps
// the last frame (the buffer itself, copied only when PipeWire takes it back) and the last
// cursor position the metadata gave.
class PipeWireStream {
 public:
  // Failures, in the user's words (Windows-1252); called at most once.
  std::function<void(const std::string& message)> onFailure;
  // The stream sends frames now.
  std::function<void()> onStreaming;
  // The pointer's position changed, as the compositor's metadata tells it.
  std::function<void()> onCursorMoved;

  PipeWireStream();
  PipeWireStream(const PipeWireStream&) = delete;
  PipeWireStream& operator=(const PipeWireStream&) = delete;
  ~PipeWireStream();

  // Connects through the remote `fd` (taken over, also on failure) to the node; false with
  // `error` set when PipeWire cannot be reached.
  bool Connect(int fd, std::uint32_t node, std::string& error);

  // Stops the stream, so that the compositor records nothing for it, or runs it again; before
  // Connect, the stream starts in that state. What it kept is older than a resume: until the
  // first image after it, the stream knows neither the pointer nor a pixel.
  void SetActive(bool active);

  // The pointer in stream pixels; nothing while its position is unknown.
  std::optional<Point> Cursor() const { return m_stale ? std::nullopt : m_cursor; }
  // The colour of the last frame at (x, y), stream pixels; CLR_INVALID outside it, before the
  // first frame and after a resume until the next one.
  ColorRef ReadPixel(int x, int y) const {
    return m_stale ? CLR_INVALID : ReadFramePixel(m_frame, x, y);
  }
  bool HasFrame() const { return m_frame.data != nullptr; }
  // True once the compositor has shown that it sends no images at all, not merely none new.
  bool SendsNoImages() const { return m_images.SendsNoImages(Clock::Now()); }
  // The negotiated size of the stream; zero before the format is known.
  Size StreamSize() const { return m_size; }

 private:
  // PipeWire's callbacks, which reach the members below.
  friend struct PipeWireCallbacks;

  void Iterate();
  void FormatChanged(const spa_pod* param);
  void Process();
  void BufferRemoved(pw_buffer* buffer);
  void Fail(const std::string& message);
  void KeepFrame(pw_buffer* buffer, const FrameView& frame);

  const PipeWireLibrary* m_pw;
  pw_loop* m_loop = nullptr;
  pw_context* m_context = nullptr;
  pw_core* m_core = nullptr;
  pw_stream* m_stream = nullptr;
  std::unique_ptr<spa_hook> m_coreListener;
  std::unique_ptr<spa_hook> m_streamListener;
  std::unique_ptr<QSocketNotifier> m_notifier;

  bool m_failed = false;
  bool m_streaming = false;
  bool m_active = true;
  // Resumed, and no image has come since.
  bool m_stale = false;
  Size m_size;
  std::optional<PixelLayout> m_layout;
  std::optional<Point> m_cursor;
  ImageWatch m_images;
  FrameView m_frame;
  // The buffer the frame lies in, kept from PipeWire until a newer frame arrives.
  pw_buffer* m_heldBuffer = nullptr;
  // The frame's own copy once PipeWire has taken its buffer back.
  std::vector<std::uint8_t> m_frameCopy;
};

}  // namespace vermandol::os
