/*
 * Receives a monitor's stream by running PipeWire's loop from Qt's socket notifier. Iterate
 * dispatches the waiting events, which reach the object through the static callbacks: a format
 * sets layout and size and is answered with buffer and metadata requests, then buffers arrive in
 * Process. Process takes the cursor from each buffer and holds on to the newest frame, whose
 * pixels are read in place. That buffer goes back when a newer frame replaces it, and its bytes
 * are copied if PipeWire removes it first. The first failure is reported and ends the taking of
 * new frames.
 */
#include "platform/wayland/pipewire_stream.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstring>

#include "platform/wayland/pipewire_library.h"
#include "platform/wayland/stream_buffer.h"
#include "runtime/cp1252.h"

namespace vermandol::os {
namespace {

// The picker reads ten times a second: frames beyond this rate would cost the compositor a
// screen copy each and show nothing more. Cursor-only updates follow the same limit.
constexpr int kMaxFrameRate = 20;

// Two headers, then a bitmap at four bytes a pixel: a 64 x 64 cursor adds 16384 bytes to them.
constexpr std::uint32_t CursorMetaSize(std::uint32_t width, std::uint32_t height) {
  return static_cast<std::uint32_t>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) +
         width * height * 4;
}

// The formats whose bytes we read; the compositor picks one of them.
const spa_pod* FormatParam(spa_pod_builder& builder) {
  spa_rectangle size = SPA_RECTANGLE(1920, 1080);
  spa_rectangle minSize = SPA_RECTANGLE(1, 1);
  spa_rectangle maxSize = SPA_RECTANGLE(16384, 16384);
  spa_fraction rate = SPA_FRACTION(0, 1);
  spa_fraction minRate = SPA_FRACTION(0, 1);
  spa_fraction maxRate = SPA_FRACTION(1000, 1);
  spa_fraction maxFrameRate = SPA_FRACTION(kMaxFrameRate, 1);
  spa_fraction minMaxFrameRate = SPA_FRACTION(1, 1);
  // In an enum choice the first value is the preferred one and is listed again among the
  // alternatives, hence nine values for eight formats. A rate of 0/1 stands for a variable rate,
  // so the limit on frames comes from maxFramerate. The pod is built in the caller's storage and
  // is valid only as long as that is.
  return static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
      SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
      SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                             SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB,
                             SPA_VIDEO_FORMAT_ARGB, SPA_VIDEO_FORMAT_xBGR, SPA_VIDEO_FORMAT_ABGR),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &minSize, &maxSize),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &minRate, &maxRate),
      SPA_FORMAT_VIDEO_maxFramerate,
      SPA_POD_CHOICE_RANGE_Fraction(&maxFrameRate, &minMaxFrameRate, &maxFrameRate)));
}

}  // namespace

// The data argument of each callback is the stream object that Connect passes when it adds the
// listeners.
struct PipeWireCallbacks {
  static PipeWireStream& Self(void* data) { return *static_cast<PipeWireStream*>(data); }

  static void StateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error) {
    PipeWireStream& self = Self(data);
    switch (state) {
      case PW_STREAM_STATE_ERROR:
        self.Fail(Utf8ToCp1252("Le flux d'image de l'écran s'est interrompu (") +
                  (error != nullptr ? error : "PipeWire") + ")");
        break;
      // Being unconnected counts as a failure only after streaming has begun, as it is also the
      // state a stream starts from.
      case PW_STREAM_STATE_UNCONNECTED:
        if (self.m_streaming) self.Fail(Utf8ToCp1252("Le flux d'image de l'écran s'est arrêté"));
        break;
      case PW_STREAM_STATE_STREAMING:
        // A paused stream enters this state again when it resumes. The flag is not cleared, so
        // onStreaming is called once at most.
        if (!self.m_streaming) {
          self.m_streaming = true;
          self.m_images.Streaming(Clock::Now());
          if (self.onStreaming) self.onStreaming();
        }
        break;
      default:
        break;
    }
  }

  static void ParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    // A null format means it was cleared; the last layout and size then stay until a new one
    // comes.
    if (id == SPA_PARAM_Format && param != nullptr) Self(data).FormatChanged(param);
  }

  static void RemoveBuffer(void* data, pw_buffer* buffer) { Self(data).BufferRemoved(buffer); }

  static void Process(void* data) { Self(data).Process(); }

  static void CoreError(void* data, std::uint32_t id, int, int res, const char* message) {
    // Errors about other objects of the connection are passed over; one on the core itself ends
    // it.
    if (id != PW_ID_CORE) return;
    Self(data).Fail(Utf8ToCp1252("PipeWire a rompu la liaison avec Vermandol (") +
                    (message != nullptr ? message : spa_strerror(res)) + ")");
  }

  static const pw_stream_events& StreamEvents() {
    // Static because PipeWire keeps a pointer to the table rather than a copy, so it must outlive
    // the listener.
    static const pw_stream_events events = [] {
      pw_stream_events e{};
      e.version = PW_VERSION_STREAM_EVENTS;
      e.state_changed = &StateChanged;
      e.param_changed = &ParamChanged;
      e.remove_buffer = &RemoveBuffer;
      e.process = &Process;
      return e;
    }();
    return events;
  }

  static const pw_core_events& CoreEvents() {
    static const pw_core_events events = [] {
      pw_core_events e{};
      e.version = PW_VERSION_CORE_EVENTS;
      e.error = &CoreError;
      return e;
    }();
    return events;
  }
};

// A step that fails leaves the later pointers null. Nothing is reported here: Connect tests for it
// and gives the error.
PipeWireStream::PipeWireStream() : m_pw(PipeWireLibrary::Get()) {
  if (m_pw == nullptr) return;
  m_loop = m_pw->loopNew(nullptr);
  if (m_loop == nullptr) return;
  // The loop runs on this thread only, iterated when its descriptor says there is work.
  pw_loop_enter(m_loop);
  m_notifier = std::make_unique<QSocketNotifier>(pw_loop_get_fd(m_loop), QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Iterate(); });
  m_context = m_pw->contextNew(m_loop, nullptr, 0);
}

PipeWireStream::~PipeWireStream() {
  // The order matters. The notifier goes first, as it watches a descriptor that belongs to the
  // loop. The held buffer returns to the stream while that still exists, and is forgotten so that
  // a removal during streamDestroy makes no copy. Then stream, core, context and loop go, each
  // before what it was made from.
  m_notifier.reset();
  if (m_stream != nullptr) {
    if (m_heldBuffer != nullptr) m_pw->streamQueueBuffer(m_stream, m_heldBuffer);
    m_heldBuffer = nullptr;
    m_pw->streamDestroy(m_stream);
  }
  if (m_core != nullptr) m_pw->coreDisconnect(m_core);
  if (m_context != nullptr) m_pw->contextDestroy(m_context);
  if (m_loop != nullptr) {
    pw_loop_leave(m_loop);
    m_pw->loopDestroy(m_loop);
  }
}

bool PipeWireStream::Connect(int fd, std::uint32_t node, std::string& error) {
  if (m_pw == nullptr) {
    ::close(fd);
    error = "libpipewire-0.3.so.0";
    return false;
  }
  if (m_context == nullptr) {
    ::close(fd);
    error = "no PipeWire context";
    return false;
  }
  // From here on PipeWire owns the descriptor and closes it, on failure too; only the early
  // returns above close it themselves.
  m_core = m_pw->contextConnectFd(m_context, fd, nullptr, 0);
  if (m_core == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  m_coreListener = std::make_unique<spa_hook>();
  pw_core_add_listener(m_core, m_coreListener.get(), &PipeWireCallbacks::CoreEvents(), this);

  m_stream = m_pw->streamNew(m_core, "Vermandol",
                             m_pw->propertiesNew(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                 "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
  if (m_stream == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  m_streamListener = std::make_unique<spa_hook>();
  m_pw->streamAddListener(m_stream, m_streamListener.get(), &PipeWireCallbacks::StreamEvents(),
                          this);

  std::uint8_t storage[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
  const spa_pod* params[] = {FormatParam(builder)};
  int flags = PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS;
  // A SetActive(false) made before there was a stream takes effect here.
  if (!m_active) flags |= PW_STREAM_FLAG_INACTIVE;
  const int result = m_pw->streamConnect(m_stream, PW_DIRECTION_INPUT, node,
                                         static_cast<pw_stream_flags>(flags), params, 1);
  if (result < 0) {
    error = spa_strerror(result);
    return false;
  }
  // Sends what the calls above queued.
  Iterate();
  return true;
}

void PipeWireStream::SetActive(bool active) {
  if (active == m_active) return;
  m_active = active;
  if (active) {
    // Set before the stream restarts, so the old pixel and pointer are withheld until KeepFrame
    // clears the flag.
    m_stale = true;
    m_images.Resumed(Clock::Now());
  } else {
    m_images.Paused();
  }
  if (m_stream == nullptr) return;
  // An inactive reader leaves the compositor's node without a consumer: it stops recording, and
  // records the whole screen again once the reader runs (mutter and KWin both do).
  m_pw->streamSetActive(m_stream, active);
  Iterate();
}

void PipeWireStream::Iterate() {
  // A timeout of zero handles what is ready and returns at once, so the GUI thread does not wait
  // here.
  if (m_loop != nullptr) pw_loop_iterate(m_loop, 0);
}

void PipeWireStream::Fail(const std::string& message) {
  // One broken connection can raise several errors, from the core and from the stream; only the
  // first is passed on.
  if (m_failed) return;
  m_failed = true;
  if (onFailure) onFailure(message);
}

void PipeWireStream::FormatChanged(const spa_pod* param) {
  spa_video_info_raw info{};
  if (spa_format_video_raw_parse(param, &info) < 0) return;
  m_layout = LayoutOfVideoFormat(info.format);
  if (!m_layout) {
    // Colours read with a wrong layout would look right and be wrong: refuse them.
    Fail(Utf8ToCp1252("Le compositeur envoie l'image de l'écran dans un format de pixels que "
                      "Vermandol ne sait pas lire (") +
         VideoFormatName(info.format) + ")");
    return;
  }
  m_size = {static_cast<int>(info.size.width), static_cast<int>(info.size.height)};

  std::uint8_t storage[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
  // Frames in shared memory, which we read where they lie; no GPU buffers.
  const spa_pod* params[] = {
      static_cast<const spa_pod*>(spa_pod_builder_add_object(
          &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
          SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
          SPA_PARAM_BUFFERS_dataType,
          SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))),
      static_cast<const spa_pod*>(spa_pod_builder_add_object(
          &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
          SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header)))),
      static_cast<const spa_pod*>(spa_pod_builder_add_object(
          &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
          SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
          SPA_POD_CHOICE_RANGE_Int(CursorMetaSize(64, 64), CursorMetaSize(1, 1),
                                   CursorMetaSize(384, 384)))),
  };
  // The pods lie in this function's storage, so they must be handed over before it returns.
  m_pw->streamUpdateParams(m_stream, params, 3);
}

// Empties the queue in one go. With frame A, a cursor-only buffer and frame B waiting, the
// cursor-only one goes back at once, A goes back when B is found, and B is kept. The cursor is
// taken from all three, in order.
void PipeWireStream::Process() {
  pw_buffer* newest = nullptr;
  FrameView newestFrame;
  const std::optional<Point> cursorBefore = m_cursor;
  while (pw_buffer* buffer = m_pw->streamDequeueBuffer(m_stream)) {
    const CursorUpdate cursor = CursorFromBuffer(*buffer->buffer);
    if (cursor.kind == CursorUpdate::Kind::At) {
      // A first position after an unknown one also differs, and so counts as a move.
      if (m_cursor != cursor.position) m_images.CursorMoved(Clock::Now());
      m_cursor = cursor.position;
    }
    if (cursor.kind == CursorUpdate::Kind::Unknown) m_cursor.reset();
    std::optional<FrameView> frame;
    if (m_layout && !m_failed)
      frame = FrameFromBuffer(*buffer->buffer, m_size.width, m_size.height, *m_layout);
    if (!frame) {
      m_pw->streamQueueBuffer(m_stream, buffer);
      continue;
    }
    if (newest != nullptr) m_pw->streamQueueBuffer(m_stream, newest);
    newest = buffer;
    newestFrame = *frame;
  }
  if (newest != nullptr) KeepFrame(newest, newestFrame);
  // Called once for the whole batch and after KeepFrame, so a handler that reads a pixel gets the
  // new frame. A pointer that ends where it began causes no call.
  if (m_cursor && m_cursor != cursorBefore && onCursorMoved) onCursorMoved();
}

void PipeWireStream::KeepFrame(pw_buffer* buffer, const FrameView& frame) {
  if (m_heldBuffer != nullptr) m_pw->streamQueueBuffer(m_stream, m_heldBuffer);
  m_heldBuffer = buffer;
  m_frame = frame;
  m_stale = false;
  m_images.Frame();
  // Cleared only after m_frame points to the new buffer, since the old view may have lain in this
  // copy. shrink_to_fit asks for the memory back: about 8 MB for 1920 x 1080 at four bytes a
  // pixel.
  m_frameCopy.clear();
  m_frameCopy.shrink_to_fit();
}

void PipeWireStream::BufferRemoved(pw_buffer* buffer) {
  if (buffer != m_heldBuffer) return;
  // Its memory goes away with it: the last frame lives on in a copy until the next one.
  const std::size_t bytes = m_frame.stride * static_cast<std::size_t>(m_frame.height - 1) +
                            static_cast<std::size_t>(m_frame.width) * m_frame.layout.bytesPerPixel;
  // The last row counts only its pixels, as its padding need not exist. With 100 x 10 pixels of
  // four bytes and a stride of 512, that is 512 * 9 + 400 = 5008 bytes, not 5120.
  m_frameCopy.assign(m_frame.data, m_frame.data + bytes);
  m_frame.data = m_frameCopy.data();
  // Forgotten, so that the next KeepFrame does not queue a buffer PipeWire has already removed.
  m_heldBuffer = nullptr;
}

}  // namespace vermandol::os
