#pragma once
#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/wlroots/layout_space.h"

struct zwlr_layer_shell_v1;
struct zwlr_screencopy_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct wp_viewporter;
struct zwlr_data_control_manager_v1;

namespace vermandol::os {

// A buffer of shared memory the compositor and this program both see, in one wl_shm format.
class ShmBuffer {
 public:
  // Null when the memory cannot be had.
  static std::unique_ptr<ShmBuffer> Create(wl_shm* shm, std::uint32_t format, int width, int height,
                                           int stride);
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;
  ~ShmBuffer();

  wl_buffer* Buffer() const { return m_buffer; }
  // Attached to a surface and committed: the compositor may read it until it releases it.
  void Attached() { m_busy = true; }
  bool Busy() const { return m_busy; }
  std::uint8_t* Data() const { return m_data; }
  std::size_t Size() const { return m_size; }
  bool Matches(std::uint32_t format, int width, int height, int stride) const {
    return format == m_format && width == m_width && height == m_height && stride == m_stride;
  }

 private:
  ShmBuffer() = default;
  static void Released(void* data, wl_buffer* buffer);
  wl_buffer* m_buffer = nullptr;
  bool m_busy = false;
  std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
  std::uint32_t m_format = 0;
  int m_width = 0, m_height = 0, m_stride = 0;
};

// One output as the compositor describes it.
struct LinkOutput {
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  std::uint32_t globalName = 0;
  // The current mode, in device pixels before the transform (layout_space.h).
  Size mode;
  std::int32_t transform = 0;
  std::int32_t integerScale = 1;
  // From xdg-output; guessed from the mode and the integer scale without it.
  Rect layout;
  bool layoutKnown = false;
  // Unplugged: kept, so that the others keep their places, but it holds no point.
  bool gone = false;

  OutputPlacement Placement() const {
    return gone ? OutputPlacement{} : OutputPlacement{layout, mode};
  }
};

// Why a session ends when the compositor's connection breaks, in French.
inline constexpr const char* kLinkLost = "la connexion au compositeur Wayland a été perdue";

// The program's own connection to the compositor with the globals it uses; what the
// compositor does not offer stays null.
class WaylandLink {
 public:
  // Connects to $WAYLAND_DISPLAY and reads the globals and the outputs; null, with the reason
  // in French, when no compositor answers.
  static std::unique_ptr<WaylandLink> Connect(std::string& error);
  WaylandLink(const WaylandLink&) = delete;
  WaylandLink& operator=(const WaylandLink&) = delete;
  ~WaylandLink();

  wl_display* Display() const { return m_display; }
  // Sends what is queued and handles what has come; false once the connection is broken.
  bool Roundtrip();

  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  // What the seat has (wl_seat's capabilities), as it says at the start and after each change,
  // which `onSeatChange` is told.
  std::uint32_t seatCapabilities = 0;
  std::function<void()> onSeatChange;
  zwlr_layer_shell_v1* layerShell = nullptr;
  zwlr_screencopy_manager_v1* screencopy = nullptr;
  std::uint32_t screencopyVersion = 0;
  zxdg_output_manager_v1* xdgOutputs = nullptr;
  wp_viewporter* viewporter = nullptr;
  zwlr_data_control_manager_v1* dataControl = nullptr;
  std::vector<std::unique_ptr<LinkOutput>> outputs;

  std::vector<OutputPlacement> Placements() const;

  // The registry's events.
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

 private:
  WaylandLink() = default;
  void AddOutput(std::uint32_t name, std::uint32_t version);

  wl_display* m_display = nullptr;
  wl_registry* m_registry = nullptr;
};

}  // namespace vermandol::os
