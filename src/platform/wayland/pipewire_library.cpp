/*
 * Fills one table of function pointers from libpipewire while the program runs. The first call of
 * Get opens the library, looks up each name and initialises PipeWire; later calls return the same
 * pointer, or the same null. The table is all or nothing, so a caller checks that one pointer and
 * may then call through any field.
 */
#include "platform/wayland/pipewire_library.h"

#include <dlfcn.h>

namespace vermandol::os {
namespace {

// The pointer type is deduced from the field being filled, so the cast of dlsym's untyped address
// follows the header's declaration.
template <class Function>
bool Resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

const PipeWireLibrary* Load() {
  // The run-time name of the 0.3 API; the development link is not needed.
  void* handle = dlopen("libpipewire-0.3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  static PipeWireLibrary library;
  PipeWireLibrary& l = library;
  // The chain stops at the first missing name and leaves the later fields null; such a table is
  // not handed out.
  const bool complete = Resolve(handle, "pw_init", l.init) &&
                        Resolve(handle, "pw_loop_new", l.loopNew) &&
                        Resolve(handle, "pw_loop_destroy", l.loopDestroy) &&
                        Resolve(handle, "pw_context_new", l.contextNew) &&
                        Resolve(handle, "pw_context_destroy", l.contextDestroy) &&
                        Resolve(handle, "pw_context_connect_fd", l.contextConnectFd) &&
                        Resolve(handle, "pw_core_disconnect", l.coreDisconnect) &&
                        Resolve(handle, "pw_properties_new", l.propertiesNew) &&
                        Resolve(handle, "pw_stream_new", l.streamNew) &&
                        Resolve(handle, "pw_stream_add_listener", l.streamAddListener) &&
                        Resolve(handle, "pw_stream_connect", l.streamConnect) &&
                        Resolve(handle, "pw_stream_update_params", l.streamUpdateParams) &&
                        Resolve(handle, "pw_stream_set_active", l.streamSetActive) &&
                        Resolve(handle, "pw_stream_dequeue_buffer", l.streamDequeueBuffer) &&
                        Resolve(handle, "pw_stream_queue_buffer", l.streamQueueBuffer) &&
                        Resolve(handle, "pw_stream_destroy", l.streamDestroy);
  if (!complete) {
    dlclose(handle);
    return nullptr;
  }
  // Kept loaded for the rest of the run, as PipeWire's own modules expect.
  l.init(nullptr, nullptr);
  return &library;
}

}  // namespace

const PipeWireLibrary* PipeWireLibrary::Get() {
  // A static local is initialised once, even with several threads calling, so a failed load is not
  // tried again.
  static const PipeWireLibrary* const library = Load();
  return library;
}

}  // namespace vermandol::os
