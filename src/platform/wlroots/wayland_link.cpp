/*
 * Opens the Wayland connection, binds the globals the program uses and keeps what the compositor
 * tells of its outputs and seat. Connect runs two roundtrips: the registry listener binds objects
 * during the first, and their own listeners fill the LinkOutput entries during the second.
 * Listeners receive raw pointers to the link, its outputs and its buffers, so those objects have
 * to keep their addresses while their proxies live. Shared-memory buffers are made here too, each
 * owning its mapping and its wl_buffer.
 */
#include "platform/wlroots/wayland_link.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "viewporter-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace vermandol::os {
namespace {

void OutputGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t transform) {
  static_cast<LinkOutput*>(data)->transform = transform;
}

void OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                std::int32_t height, std::int32_t) {
  // An output may list several modes; only the current one gives its size.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  static_cast<LinkOutput*>(data)->mode = {width, height};
}

void OutputDone(void*, wl_output*) {}

void OutputScale(void* data, wl_output*, std::int32_t factor) {
  // Never below 1, since Connect divides by it.
  static_cast<LinkOutput*>(data)->integerScale = std::max(factor, 1);
}

void OutputName(void*, wl_output*, const char*) {}

void OutputDescription(void*, wl_output*, const char*) {}

// The entries follow the protocol's event order and reach up to version 4, the highest AddOutput
// asks for. The empty handlers are needed because libwayland aborts on an event whose entry is
// null.
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone,
                                            OutputScale,    OutputName, OutputDescription};

void XdgPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
  auto* output = static_cast<LinkOutput*>(data);
  output->layout.left = x;
  output->layout.top = y;
  // The position alone marks the layout as known, which keeps Connect from replacing it with its
  // fallback.
  output->layoutKnown = true;
}

void XdgSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
  auto* output = static_cast<LinkOutput*>(data);
  output->layout.width = width;
  output->layout.height = height;
}

void XdgDone(void*, zxdg_output_v1*) {}

void XdgName(void*, zxdg_output_v1*, const char*) {}

void XdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgOutputListener = {XdgPosition, XdgSize, XdgDone, XdgName,
                                                    XdgDescription};

const wl_seat_listener kSeatListener = {[](void* data, wl_seat*, std::uint32_t capabilities) {
                                          auto* link = static_cast<WaylandLink*>(data);
                                          // Stored before the callback runs, so that the callback
                                          // can read the new capabilities.
                                          link->seatCapabilities = capabilities;
                                          if (link->onSeatChange) link->onSeatChange();
                                        },
                                        [](void*, wl_seat*, const char*) {}};

const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
       std::uint32_t version) { WaylandLink::Global(data, registry, name, interface, version); },
    [](void* data, wl_registry* registry, std::uint32_t name) {
      WaylandLink::GlobalRemove(data, registry, name);
    }};

// Binding a higher version than the one offered is a protocol error, hence the smaller of the two:
// 7 offered and 4 wanted binds 4, 3 offered binds 3. The cast is unchecked, so T has to be the
// type that the interface describes.
template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

// Gives null for a missing wl_shm, a size that is not positive, or a failed allocation or mapping.
// The descriptor is a plain local, so each exit after memfd_create closes it by hand.
std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, std::uint32_t format, int width,
                                             int height, int stride) {
  if (shm == nullptr || width <= 0 || height <= 0 || stride <= 0) return nullptr;
  std::unique_ptr<ShmBuffer> buffer(new ShmBuffer());
  buffer->m_size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int fd = memfd_create("vermandol-frame", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  // The new file is empty, and touching a mapping beyond its end would raise SIGBUS. Growing it
  // also fills it with zeros.
  if (ftruncate(fd, static_cast<off_t>(buffer->m_size)) != 0) {
    close(fd);
    return nullptr;
  }
  void* mapped = mmap(nullptr, buffer->m_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  buffer->m_data = static_cast<std::uint8_t*>(mapped);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(buffer->m_size));
  buffer->m_buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
  // The pool can go at once: the compositor keeps its memory for as long as a buffer made from it
  // exists.
  wl_shm_pool_destroy(pool);
  static const wl_buffer_listener listener = {Released};
  wl_buffer_add_listener(buffer->m_buffer, &listener, buffer.get());
  // The mapping does not need the descriptor, and libwayland has duplicated it for the request
  // still to be sent.
  close(fd);
  buffer->m_format = format;
  buffer->m_width = width;
  buffer->m_height = height;
  buffer->m_stride = stride;
  return buffer;
}

// The compositor has finished reading the buffer, so its bytes may be written again.
void ShmBuffer::Released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->m_busy = false; }

ShmBuffer::~ShmBuffer() {
  // Destroying the proxy first means no release event can reach this object once it is gone.
  if (m_buffer != nullptr) wl_buffer_destroy(m_buffer);
  if (m_data != nullptr) munmap(m_data, m_size);
}

std::unique_ptr<WaylandLink> WaylandLink::Connect(std::string& error) {
  std::unique_ptr<WaylandLink> link(new WaylandLink());
  link->m_display = wl_display_connect(nullptr);
  if (link->m_display == nullptr) {
    // The variable may be unset, and a null pointer must not be appended to a std::string.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    error = std::string("aucun compositeur Wayland ne répond (WAYLAND_DISPLAY « ") +
            (name != nullptr ? name : "") + " »)";
    return nullptr;
  }
  link->m_registry = wl_display_get_registry(link->m_display);
  // No event is dispatched before the first roundtrip, so m_registry is already set when Global
  // and AddOutput run.
  wl_registry_add_listener(link->m_registry, &kRegistryListener, link.get());
  // The globals, then what the outputs say of themselves, then where xdg-output lays them.
  if (!link->Roundtrip() || !link->Roundtrip()) {
    error = kLinkLost;
    return nullptr;
  }
  for (auto& output : link->outputs) {
    if (output->layoutKnown) continue;
    // Without xdg-output: the mode shrunk by the integer scale, at the layout's origin.
    const Size shown = ShownSize(output->mode, output->transform);
    // A shown size of 3840 by 2160 at scale 2 gives a layout of 1920 by 1080; the division
    // truncates.
    output->layout.width = shown.width / output->integerScale;
    output->layout.height = shown.height / output->integerScale;
  }
  return link;
}

// Each xdg-output goes before its wl_output, and the connection goes last because destroying the
// other proxies still uses it. Whatever else was created on this connection has to be destroyed
// before the link.
WaylandLink::~WaylandLink() {
  for (auto& output : outputs) {
    if (output->xdgOutput != nullptr) zxdg_output_v1_destroy(output->xdgOutput);
    if (output->output != nullptr) wl_output_destroy(output->output);
  }
  if (dataControl != nullptr) zwlr_data_control_manager_v1_destroy(dataControl);
  if (viewporter != nullptr) wp_viewporter_destroy(viewporter);
  if (xdgOutputs != nullptr) zxdg_output_manager_v1_destroy(xdgOutputs);
  if (screencopy != nullptr) zwlr_screencopy_manager_v1_destroy(screencopy);
  if (layerShell != nullptr) zwlr_layer_shell_v1_destroy(layerShell);
  if (seat != nullptr) wl_seat_destroy(seat);
  if (shm != nullptr) wl_shm_destroy(shm);
  if (compositor != nullptr) wl_compositor_destroy(compositor);
  if (m_registry != nullptr) wl_registry_destroy(m_registry);
  if (m_display != nullptr) wl_display_disconnect(m_display);
}

// Blocks until the compositor has answered all earlier requests, running the listeners meanwhile;
// a negative result means the connection failed.
bool WaylandLink::Roundtrip() { return wl_display_roundtrip(m_display) >= 0; }

// Entry i describes outputs[i]. Outputs marked gone are not skipped, so the indices stay aligned.
std::vector<OutputPlacement> WaylandLink::Placements() const {
  std::vector<OutputPlacement> placements;
  placements.reserve(outputs.size());
  for (const auto& output : outputs) placements.push_back(output->Placement());
  return placements;
}

void WaylandLink::Global(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version) {
  auto* link = static_cast<WaylandLink*>(data);
  // A string_view compares the text, where two char pointers would compare addresses.
  const std::string_view which = interface;
  if (which == wl_compositor_interface.name) {
    link->compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  } else if (which == wl_shm_interface.name) {
    link->shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (which == wl_seat_interface.name && link->seat == nullptr) {
    // The first seat: the one the user's pointer and keyboard belong to.
    link->seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
    wl_seat_add_listener(link->seat, &kSeatListener, link);
  } else if (which == wl_output_interface.name) {
    link->AddOutput(name, version);
  } else if (which == zwlr_layer_shell_v1_interface.name) {
    link->layerShell =
        Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 4);
  } else if (which == zwlr_screencopy_manager_v1_interface.name) {
    // The same limit as in the bind below, so that the recorded version is the one in use; change
    // both together.
    link->screencopyVersion = std::min(version, 3U);
    link->screencopy = Bind<zwlr_screencopy_manager_v1>(
        registry, name, &zwlr_screencopy_manager_v1_interface, version, 3);
  } else if (which == zxdg_output_manager_v1_interface.name) {
    link->xdgOutputs =
        Bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 3);
    // Globals come in no fixed order. Outputs announced before this manager get their xdg-output
    // here, later ones in AddOutput.
    for (auto& output : link->outputs)
      if (output->xdgOutput == nullptr) {
        output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(link->xdgOutputs, output->output);
        zxdg_output_v1_add_listener(output->xdgOutput, &kXdgOutputListener, output.get());
      }
  } else if (which == wp_viewporter_interface.name) {
    link->viewporter = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
  } else if (which == zwlr_data_control_manager_v1_interface.name) {
    link->dataControl = Bind<zwlr_data_control_manager_v1>(
        registry, name, &zwlr_data_control_manager_v1_interface, version, 1);
  }
}

void WaylandLink::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* link = static_cast<WaylandLink*>(data);
  // An output unplugged during a session is no longer offered for a frame.
  for (auto& output : link->outputs)
    if (output->globalName == name) output->gone = true;
}

void WaylandLink::AddOutput(std::uint32_t name, std::uint32_t version) {
  auto output = std::make_unique<LinkOutput>();
  output->globalName = name;
  output->output = Bind<wl_output>(m_registry, name, &wl_output_interface, version, 4);
  // The listener keeps this address, which stays valid when the vector grows because only the
  // unique_ptr moves.
  wl_output_add_listener(output->output, &kOutputListener, output.get());
  if (xdgOutputs != nullptr) {
    output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs, output->output);
    zxdg_output_v1_add_listener(output->xdgOutput, &kXdgOutputListener, output.get());
  }
  outputs.push_back(std::move(output));
}

}  // namespace vermandol::os
