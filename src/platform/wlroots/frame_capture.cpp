/*
 * Copies an output's image into shared memory through wlr-screencopy and answers pixel reads from
 * the finished frame. A request starts the exchange, and the compositor's events drive the rest:
 * it offers buffer layouts, one is chosen and a copy is asked for, then ready or failed closes the
 * frame. Pixels can be read only between a ready event and the next request.
 */
#include "platform/wlroots/frame_capture.h"

#include <utility>

#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace vermandol::os {

// The entries are matched by position, so they must stay in the order in which the protocol
// declares its events.
const zwlr_screencopy_frame_v1_listener FrameCapture::kListener = {
    OnBuffer, OnFlags, OnReady, OnFailed, OnDamage, OnDmabuf, OnBufferDone};

FrameCapture::~FrameCapture() {
  if (m_pending != nullptr) zwlr_screencopy_frame_v1_destroy(m_pending);
}

void FrameCapture::Request() {
  // A new request drops a frame still under way, so its late events cannot alter the new state.
  if (m_pending != nullptr) zwlr_screencopy_frame_v1_destroy(m_pending);
  m_state = State::Pending;
  m_formatChosen = false;
  m_copied = false;
  m_error.clear();
  // Without the pointer's image: a compositor that draws the pointer in software may draw it
  // all the same, which the session's crosshair allows for.
  m_pending = zwlr_screencopy_manager_v1_capture_output(m_link.screencopy, 0, m_output.output);
  zwlr_screencopy_frame_v1_add_listener(m_pending, &kListener, this);
}

Size FrameCapture::Pixels() const {
  return ShownSize({static_cast<int>(m_frame.width), static_cast<int>(m_frame.height)},
                   m_output.transform);
}

// Takes coordinates of the image as shown, after the output's transform, and checks them against
// that size before mapping them back to the stored frame.
ColorRef FrameCapture::Pixel(OutputPixel pixel) const {
  if (m_state != State::Ready || m_buffer == nullptr) return CLR_INVALID;
  const Size shown = Pixels();
  if (pixel.x < 0 || pixel.y < 0 || pixel.x >= shown.width || pixel.y >= shown.height)
    return CLR_INVALID;
  const OutputPixel framed = FramePixelOf(pixel, shown, m_output.transform);
  return ShmFramePixel(m_frame, m_buffer->Data(), framed.x, framed.y);
}

// Cells come row by row: with a width of 3, column 2 of row 1 is at index 5. A cell outside the
// image is CLR_INVALID rather than left out, so the indexes hold.
std::vector<ColorRef> FrameCapture::PixelsIn(const Rect& rect) const {
  std::vector<ColorRef> cells;
  cells.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
  for (int row = 0; row < rect.height; ++row)
    for (int column = 0; column < rect.width; ++column)
      cells.push_back(Pixel({rect.left + column, rect.top + row}));
  return cells;
}

void FrameCapture::OnBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format,
                            std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
  auto* self = static_cast<FrameCapture*>(data);
  // The first readable format wins; later offers for the same frame are ignored.
  if (self->m_formatChosen || !ShmLayoutOf(format)) return;
  self->m_offered = {format, width, height, stride, false};
  self->m_formatChosen = true;
  // Before version 3 the buffer event is the only one: the copy is asked at once.
  if (self->m_link.screencopyVersion < 3) self->Copy();
}

void FrameCapture::OnBufferDone(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<FrameCapture*>(data)->Copy();
}

// Reached from the buffer event or from buffer-done, depending on the protocol version; `m_copied`
// keeps the request to one per frame.
void FrameCapture::Copy() {
  if (m_copied) return;
  if (!m_formatChosen) {
    Fail("le compositeur n'offre l'image de l'écran dans aucun format de pixels que Vermandol lit");
    return;
  }
  const ShmFrame& f = m_offered;
  const auto width = static_cast<int>(f.width), height = static_cast<int>(f.height);
  const auto stride = static_cast<int>(f.stride);
  // The buffer of the previous frame is reused as long as format, size and stride are unchanged.
  if (m_buffer == nullptr || !m_buffer->Matches(f.format, width, height, stride)) {
    m_buffer.reset();
    // Widened before multiplying: a stride of 65536 by a height of 65536 is 2^32, which 32 bits
    // would wrap to 0 and let past the limit below.
    const std::uint64_t bytes = static_cast<std::uint64_t>(f.stride) * f.height;
    // A frame larger than any screen is a compositor's fault, not memory to ask for.
    if (width > 0 && height > 0 && stride > 0 && bytes <= (1ULL << 31))
      m_buffer = ShmBuffer::Create(m_link.shm, f.format, width, height, stride);
  }
  if (m_buffer == nullptr || ShmFrameProblem(f, m_buffer->Size())[0] != '\0') {
    Fail("la mémoire partagée pour l'image de l'écran n'a pas pu être préparée");
    return;
  }
  m_copied = true;
  zwlr_screencopy_frame_v1_copy(m_pending, m_buffer->Buffer());
}

void FrameCapture::OnFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
  static_cast<FrameCapture*>(data)->m_offered.yInvert =
      (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}

void FrameCapture::OnReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                           std::uint32_t) {
  auto* self = static_cast<FrameCapture*>(data);
  // The layout becomes the readable one only now, with the flags received meanwhile included.
  self->m_frame = self->m_offered;
  self->m_state = State::Ready;
  ++self->m_frames;
  self->EndFrame();
}

void FrameCapture::OnFailed(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<FrameCapture*>(data)->Fail("le compositeur n'a pas pu copier l'image de l'écran");
}

// The state alone makes reads return CLR_INVALID; the buffer is kept for the next request to
// reuse.
void FrameCapture::Fail(std::string error) {
  m_error = std::move(error);
  m_state = State::Failed;
  EndFrame();
}

void FrameCapture::EndFrame() {
  if (m_pending != nullptr) zwlr_screencopy_frame_v1_destroy(m_pending);
  // Cleared so that neither the destructor nor the next request destroys the same frame twice.
  m_pending = nullptr;
}

}  // namespace vermandol::os
