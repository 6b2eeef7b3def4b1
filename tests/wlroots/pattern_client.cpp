// Paints every output of a wlroots compositor with a pattern whose every device pixel tells its
// place, on the background layer, for the tests of the pick on the layer shell. Device pixel
// (x, y) of an output placed at (X, Y) in the layout shows the colour of point (X + x, Y + y)
// of tests/wayland's pattern, whatever the output's scale. Prints "ready" once every output
// shows it, "shown NAME" each time an output shows it anew (after a change of its transform),
// "pointer NAME X Y" while the pointer moves over it and "leave" when the pointer leaves it
// (for a surface above it).
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

// What the program knows of one output, gathered in stages: mode and transform from wl_output,
// place and name from xdg-output, then the surface and its buffer once the layer shell sends a
// configure. The listeners get the address of this struct as their data, so it must not move while
// the display is in use.
struct Output {
  wl_output* output = nullptr;
  zxdg_output_v1* xdg = nullptr;
  std::string name;
  // The mode is in device pixels as the hardware scans it out, before the transform; x and y are
  // the place in the layout.
  int x = 0, y = 0, modeWidth = 0, modeHeight = 0, transform = 0;
  // The buffer's size: the mode, turned as the layout shows it.
  int width = 0, height = 0;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wp_viewport* viewport = nullptr;
  wl_buffer* buffer = nullptr;
  // Set by the first frame callback and never cleared, so a later repaint does not undo readiness.
  bool shown = false;
};

struct State {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  zwlr_layer_shell_v1* layers = nullptr;
  wp_viewporter* viewporter = nullptr;
  zxdg_output_manager_v1* xdgOutputs = nullptr;
  // Held by pointer so that growing the vector leaves the addresses given to the listeners valid.
  std::vector<std::unique_ptr<Output>> outputs;
  // The output whose surface is under the pointer, not owned; null while the pointer is on none of
  // them.
  Output* pointed = nullptr;
};

State state;

// Red and green carry the low eight bits of x and y, blue the next four bits of each, so colours
// are distinct within 4096 by 4096 points and repeat beyond. Point (300, 515) gives r = 44, g = 3
// and b = 0x12, thus 0xff2c0312.
std::uint32_t PatternColour(int x, int y) {
  const std::uint32_t r = x & 0xff, g = y & 0xff;
  const std::uint32_t b = ((x >> 8) & 0x0f) << 4 | ((y >> 8) & 0x0f);
  return 0xff000000U | r << 16 | g << 8 | b;
}

// Paints a new shared-memory buffer for the output and records its size in width and height, which
// the configure handler later compares to see whether the buffer still fits. Mode, transform and
// place must have arrived before. Returns null when the memory cannot be had.
wl_buffer* PatternBuffer(Output& output) {
  // The odd wl_output transforms are the quarter turns, flipped or not, and swap the sides: a
  // 1920x1080 mode with transform 1 needs a 1080x1920 buffer.
  const bool turned = (output.transform & 1) != 0;
  output.width = turned ? output.modeHeight : output.modeWidth;
  output.height = turned ? output.modeWidth : output.modeHeight;
  const int width = output.width, height = output.height, stride = width * 4;
  // Widened before the multiplication so that the product is not computed in int.
  const std::size_t size = static_cast<std::size_t>(stride) * height;
  const int fd = memfd_create("pattern", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return nullptr;
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(data);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[y * width + x] = PatternColour(output.x + x, output.y + y);
  // The mapping is shared, so the pixels stay in the memory file that the compositor reads through
  // the descriptor.
  munmap(data, size);
  wl_shm_pool* pool = wl_shm_create_pool(state.shm, fd, static_cast<std::int32_t>(size));
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and libwayland has duplicated the descriptor for the
  // request, so both can go now.
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

const wl_output_listener kOutputListener = {
    [](void* data, wl_output*, int, int, int, int, int, const char*, const char*, int transform) {
      static_cast<Output*>(data)->transform = transform;
    },
    [](void* data, wl_output*, std::uint32_t flags, int width, int height, int) {
      // An output may announce other modes too; only the current one gives the pixel size.
      if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
      static_cast<Output*>(data)->modeWidth = width;
      static_cast<Output*>(data)->modeHeight = height;
    },
    [](void*, wl_output*) {},
    [](void*, wl_output*, int) {},
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {}};

const zxdg_output_v1_listener kXdgListener = {
    [](void* data, zxdg_output_v1*, int x, int y) {
      static_cast<Output*>(data)->x = x;
      static_cast<Output*>(data)->y = y;
    },
    [](void*, zxdg_output_v1*, int, int) {}, [](void*, zxdg_output_v1*) {},
    [](void* data, zxdg_output_v1*, const char* name) { static_cast<Output*>(data)->name = name; },
    [](void*, zxdg_output_v1*, const char*) {}};

// Runs when the compositor is ready for a next frame after the commit that asked for it. A frame
// callback fires once, so it is destroyed here and each configure requests another.
const wl_callback_listener kFrameListener = {[](void* data, wl_callback* callback, std::uint32_t) {
  auto* output = static_cast<Output*>(data);
  output->shown = true;
  std::printf("shown %s\n", output->name.c_str());
  std::fflush(stdout);
  wl_callback_destroy(callback);
}};

// Each configure, the first as well as those after a change of size, ends in a commit with a fresh
// frame callback, and so in a "shown" line.
const zwlr_layer_surface_v1_listener kLayerListener = {
    [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
       std::uint32_t height) {
      auto* output = static_cast<Output*>(data);
      // The acknowledgement has to come before the commit that answers this configure.
      zwlr_layer_surface_v1_ack_configure(layer, serial);
      const bool turned = (output->transform & 1) != 0;
      const int bufferWidth = turned ? output->modeHeight : output->modeWidth;
      // Comparing widths is enough to notice a quarter turn of a mode that is not square. A half
      // turn keeps the width, and the same buffer serves, since its colours depend on the layout
      // place alone.
      if (output->buffer != nullptr && output->width != bufferWidth) {
        wl_buffer_destroy(output->buffer);
        output->buffer = nullptr;
      }
      if (output->buffer == nullptr) output->buffer = PatternBuffer(*output);
      // The buffer's device pixels shown at the surface's size in the layout: one buffer pixel
      // on one device pixel at any scale.
      wp_viewport_set_destination(output->viewport, static_cast<int>(width),
                                  static_cast<int>(height));
      wl_surface_attach(output->surface, output->buffer, 0, 0);
      wl_surface_damage(output->surface, 0, 0, static_cast<int>(width), static_cast<int>(height));
      // Requested before the commit, because the callback belongs to the state which that commit
      // applies.
      wl_callback_add_listener(wl_surface_frame(output->surface), &kFrameListener, output);
      wl_surface_commit(output->surface);
    },
    [](void*, zwlr_layer_surface_v1*) {}};

// Prints the place relative to the surface, in layout units rather than device pixels; on a scaled
// output the two differ.
void Pointed(wl_fixed_t x, wl_fixed_t y) {
  if (state.pointed == nullptr) return;
  std::printf("pointer %s %.3f %.3f\n", state.pointed->name.c_str(), wl_fixed_to_double(x),
              wl_fixed_to_double(y));
  std::fflush(stdout);
}

const wl_pointer_listener kPointerListener = {
    [](void*, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
      // Cleared first, so that a surface matching no output leaves it null and Pointed prints
      // nothing.
      state.pointed = nullptr;
      for (auto& output : state.outputs)
        if (output->surface == surface) state.pointed = output.get();
      Pointed(x, y);
    },
    [](void*, wl_pointer*, std::uint32_t, wl_surface*) {
      state.pointed = nullptr;
      std::printf("leave\n");
      std::fflush(stdout);
    },
    [](void*, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) { Pointed(x, y); },
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {}};

wl_pointer* pointer = nullptr;

const wl_seat_listener kSeatListener = {
    [](void*, wl_seat* seat, std::uint32_t capabilities) {
      // Capabilities can be announced again, so the check for null keeps a second pointer from
      // doubling every line.
      if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && pointer == nullptr) {
        pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(pointer, &kPointerListener, nullptr);
      }
    },
    [](void*, wl_seat*, const char*) {}};

const wl_registry_listener kRegistryListener = {
    [](void*, wl_registry* registry, std::uint32_t name, const char* interface,
       std::uint32_t version) {
      const std::string which = interface;
      if (which == wl_compositor_interface.name) {
        state.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
      } else if (which == wl_shm_interface.name) {
        state.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
      } else if (which == wl_seat_interface.name && state.seat == nullptr) {
        state.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
        wl_seat_add_listener(state.seat, &kSeatListener, nullptr);
      } else if (which == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        // Binding above the advertised version is a protocol error, hence the smaller of the two.
        output->output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, version < 4 ? version : 4));
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        state.outputs.push_back(std::move(output));
      } else if (which == zwlr_layer_shell_v1_interface.name) {
        state.layers = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
      } else if (which == wp_viewporter_interface.name) {
        state.viewporter = static_cast<wp_viewporter*>(
            wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
      } else if (which == zxdg_output_manager_v1_interface.name) {
        state.xdgOutputs = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 2));
      }
    },
    [](void*, wl_registry*, std::uint32_t) {}};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "pattern: no compositor\n");
    return 1;
  }
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, nullptr);
  // Brings in the globals. The events of the outputs bound meanwhile are only certain to be here
  // after the second roundtrip.
  wl_display_roundtrip(display);
  if (state.layers == nullptr || state.viewporter == nullptr || state.xdgOutputs == nullptr) {
    std::fprintf(stderr,
                 "pattern: the compositor lacks the layer shell, viewporter or xdg-output\n");
    return 1;
  }
  for (auto& output : state.outputs) {
    output->xdg = zxdg_output_manager_v1_get_xdg_output(state.xdgOutputs, output->output);
    zxdg_output_v1_add_listener(output->xdg, &kXdgListener, output.get());
  }
  // Mode, transform, place and name must all be known before a surface is configured, as the
  // buffer is painted from them.
  wl_display_roundtrip(display);
  for (auto& output : state.outputs) {
    output->surface = wl_compositor_create_surface(state.compositor);
    output->viewport = wp_viewporter_get_viewport(state.viewporter, output->surface);
    output->layer =
        zwlr_layer_shell_v1_get_layer_surface(state.layers, output->surface, output->output,
                                              ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "pattern");
    zwlr_layer_surface_v1_add_listener(output->layer, &kLayerListener, output.get());
    // All four edges: with no size set, the compositor then stretches the surface over the output
    // and tells the size in the configure.
    zwlr_layer_surface_v1_set_anchor(output->layer, 15);
    // With -1 the surface ignores the space reserved by panels and reaches the output's edges.
    zwlr_layer_surface_v1_set_exclusive_zone(output->layer, -1);
    // This first commit carries no buffer: it asks for the configure, and attaching one earlier is
    // a protocol error.
    wl_surface_commit(output->surface);
  }
  bool ready = false;
  // Blocks until events arrive and ends with a negative result once the connection fails. After
  // "ready" the loop goes on, to repaint and to report the pointer.
  while (wl_display_dispatch(display) >= 0) {
    if (ready) continue;
    ready = true;
    for (auto& output : state.outputs) ready = ready && output->shown;
    if (ready) {
      std::printf("ready\n");
      std::fflush(stdout);
    }
  }
  return 0;
}
