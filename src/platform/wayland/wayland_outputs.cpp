#include "platform/wayland/wayland_outputs.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace vermandol::os {
namespace {

// The client library's objects are opaque here; its headers are not needed for the few
// requests made, and the library is loaded in a Wayland session alone.
struct wl_display;
struct wl_proxy;

using Listener = void (*)();

struct ClientLibrary {
  wl_display* (*connect)(const char* name);
  void (*disconnect)(wl_display* display);
  int (*roundtrip)(wl_display* display);
  wl_proxy* (*marshalConstructor)(wl_proxy* proxy, std::uint32_t opcode, const void* interface,
                                  ...);
  wl_proxy* (*marshalConstructorVersioned)(wl_proxy* proxy, std::uint32_t opcode,
                                           const void* interface, std::uint32_t version, ...);
  int (*addListener)(wl_proxy* proxy, Listener* implementation, void* data);
  void (*destroy)(wl_proxy* proxy);
  const void* registryInterface;
  const void* outputInterface;
};

template <class Symbol>
bool Resolve(void* handle, const char* name, Symbol& symbol) {
  symbol = reinterpret_cast<Symbol>(dlsym(handle, name));
  return symbol != nullptr;
}

const ClientLibrary* Library() {
  static const ClientLibrary* const library = []() -> const ClientLibrary* {
    void* handle = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    static ClientLibrary l;
    if (Resolve(handle, "wl_display_connect", l.connect) &&
        Resolve(handle, "wl_display_disconnect", l.disconnect) &&
        Resolve(handle, "wl_display_roundtrip", l.roundtrip) &&
        Resolve(handle, "wl_proxy_marshal_constructor", l.marshalConstructor) &&
        Resolve(handle, "wl_proxy_marshal_constructor_versioned", l.marshalConstructorVersioned) &&
        Resolve(handle, "wl_proxy_add_listener", l.addListener) &&
        Resolve(handle, "wl_proxy_destroy", l.destroy) &&
        Resolve(handle, "wl_registry_interface", l.registryInterface) &&
        Resolve(handle, "wl_output_interface", l.outputInterface))
      return &l;
    dlclose(handle);
    return nullptr;
  }();
  return library;
}

// Opcodes and values of the core protocol.
constexpr std::uint32_t kDisplayGetRegistry = 1;
constexpr std::uint32_t kRegistryBind = 0;
constexpr std::uint32_t kModeCurrent = 1;
// Version 2 adds only "done" and "scale", which are not needed; version 1 spares the requests
// of later ones.
constexpr std::uint32_t kOutputVersion = 1;

struct Output {
  wl_proxy* proxy = nullptr;
  WaylandOutput seen;
  bool turned = false;
};

struct Query {
  const ClientLibrary* library;
  Listener* outputListener;
  wl_proxy* registry = nullptr;
  std::vector<std::unique_ptr<Output>> outputs;
};

void Global(void* data, wl_proxy* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  auto& query = *static_cast<Query*>(data);
  if (interface == nullptr || std::strcmp(interface, "wl_output") != 0) return;
  auto output = std::make_unique<Output>();
  output->proxy = query.library->marshalConstructorVersioned(
      registry, kRegistryBind, query.library->outputInterface, kOutputVersion, name, "wl_output",
      kOutputVersion, nullptr);
  if (output->proxy == nullptr) return;
  // At once: its description may be read together with the end of this round trip.
  query.library->addListener(output->proxy, query.outputListener, output.get());
  query.outputs.push_back(std::move(output));
}

void GlobalRemove(void*, wl_proxy*, std::uint32_t) {}

void Geometry(void* data, wl_proxy*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
              std::int32_t, const char*, const char*, std::int32_t transform) {
  auto& output = *static_cast<Output*>(data);
  output.seen.position = {x, y};
  // Odd transforms turn the monitor by a quarter: its mode is then given lying down.
  output.turned = (transform & 1) != 0;
}

void Mode(void* data, wl_proxy*, std::uint32_t flags, std::int32_t width, std::int32_t height,
          std::int32_t) {
  if ((flags & kModeCurrent) == 0) return;
  static_cast<Output*>(data)->seen.pixels = {width, height};
}

}  // namespace

std::vector<WaylandOutput> ReadWaylandOutputs() {
  // A socket handed over in WAYLAND_SOCKET belongs to the toolkit, which the connection would
  // take; and without a runtime folder the library only complains on standard error.
  const char* socket = std::getenv("WAYLAND_SOCKET");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if ((socket != nullptr && *socket != '\0') ||
      ((runtime == nullptr || *runtime == '\0') && (name == nullptr || name[0] != '/')))
    return {};
  const ClientLibrary* library = Library();
  if (library == nullptr) return {};
  wl_display* display = library->connect(nullptr);
  if (display == nullptr) return {};
  Listener registryListener[] = {reinterpret_cast<Listener>(&Global),
                                 reinterpret_cast<Listener>(&GlobalRemove)};
  Listener outputListener[] = {reinterpret_cast<Listener>(&Geometry),
                               reinterpret_cast<Listener>(&Mode)};
  Query query{library, outputListener, nullptr, {}};
  auto* displayProxy = reinterpret_cast<wl_proxy*>(display);
  query.registry = library->marshalConstructor(displayProxy, kDisplayGetRegistry,
                                               library->registryInterface, nullptr);
  std::vector<WaylandOutput> found;
  if (query.registry != nullptr) {
    library->addListener(query.registry, registryListener, &query);
    // The first round trip lists the globals, the second brings each output's description.
    if (library->roundtrip(display) >= 0 && library->roundtrip(display) >= 0)
      for (const auto& output : query.outputs) {
        WaylandOutput seen = output->seen;
        if (output->turned) seen.pixels = {seen.pixels.height, seen.pixels.width};
        if (seen.pixels.width > 0 && seen.pixels.height > 0) found.push_back(seen);
      }
    for (auto& output : query.outputs) library->destroy(output->proxy);
    library->destroy(query.registry);
  }
  library->disconnect(display);
  return found;
}

}  // namespace vermandol::os
