#pragma once
#include <pipewire/pipewire.h>

namespace vermandol::os {

// The few PipeWire functions the stream calls, from libpipewire loaded at run time: an X11
// session never loads it (half a megabyte of resident memory), and a Wayland session without
// it still gets the window and a clear message instead of no program at all.
struct PipeWireLibrary {
  decltype(&::pw_init) init;
  decltype(&::pw_loop_new) loopNew;
  decltype(&::pw_loop_destroy) loopDestroy;
  decltype(&::pw_context_new) contextNew;
  decltype(&::pw_context_destroy) contextDestroy;
  decltype(&::pw_context_connect_fd) contextConnectFd;
  decltype(&::pw_core_disconnect) coreDisconnect;
  decltype(&::pw_properties_new) propertiesNew;
  decltype(&::pw_stream_new) streamNew;
  decltype(&::pw_stream_add_listener) streamAddListener;
  decltype(&::pw_stream_connect) streamConnect;
  decltype(&::pw_stream_update_params) streamUpdateParams;
  decltype(&::pw_stream_set_active) streamSetActive;
  decltype(&::pw_stream_dequeue_buffer) streamDequeueBuffer;
  decltype(&::pw_stream_queue_buffer) streamQueueBuffer;
  decltype(&::pw_stream_destroy) streamDestroy;

  // Loads and initialises the library once; null when it or one of the functions is missing.
  static const PipeWireLibrary* Get();
};

}  // namespace vermandol::os
