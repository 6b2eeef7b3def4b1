/*
 * Publishes a text as the Wayland clipboard selection through the data-control protocol and keeps
 * serving it from this process. The compositor hands over a file descriptor each time a program
 * pastes, and the source listener writes the text into it. Both listeners share one record on the
 * serving function's stack, whose flag ends the event loop once the selection is replaced or the
 * device is gone.
 */
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/wlroots/wayland_link.h"
#include "platform/wlroots/wlroots_reader.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace vermandol::os {
namespace {

// The names programs ask a text by: the MIME types, then XWayland's own.
constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING",
                                      "TEXT", "STRING"};

// Borrows the caller's text, which stays valid because the serving function returns only after its
// loop has ended.
struct Selection {
  const std::string* text = nullptr;
  bool over = false;
};

void WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  // A pipe may accept only part of the text: if 4 of 7 bytes go through, the next turn starts at
  // byte 4 with 3 left.
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    // A reader that went away loses the rest; the selection itself goes on being served.
    if (written <= 0) return;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

const zwlr_data_control_source_v1_listener kSourceListener = {
    [](void* data, zwlr_data_control_source_v1*, const char*, std::int32_t fd) {
      // The notations are ASCII: the same bytes for every type offered.
      WriteAll(fd, *static_cast<Selection*>(data)->text);
      // Closing the descriptor is what tells the reader that the text is complete.
      close(fd);
    },
    [](void* data, zwlr_data_control_source_v1*) { static_cast<Selection*>(data)->over = true; }};

const zwlr_data_control_device_v1_listener kDeviceListener = {
    // Offers of the selection are never read: destroyed as they come.
    [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {},
    [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
      if (offer != nullptr) zwlr_data_control_offer_v1_destroy(offer);
    },
    [](void* data, zwlr_data_control_device_v1*) { static_cast<Selection*>(data)->over = true; }};

}  // namespace

// False means that data control is unavailable and `answer` was not called. True comes only after
// `answer` was called once and serving has ended, so the call blocks for as long as the selection
// lasts.
bool ServeDataControlSelection(const std::string& utf8,
                               const std::function<void(const std::string& error)>& answer) {
  std::string error;
  const auto link = WaylandLink::Connect(error);
  if (link == nullptr || link->dataControl == nullptr || link->seat == nullptr) return false;
  // A reader that closes its end early must not end the server.
  std::signal(SIGPIPE, SIG_IGN);
  Selection selection{&utf8};
  zwlr_data_control_device_v1* device =
      zwlr_data_control_manager_v1_get_data_device(link->dataControl, link->seat);
  zwlr_data_control_device_v1_add_listener(device, &kDeviceListener, &selection);
  zwlr_data_control_source_v1* source =
      zwlr_data_control_manager_v1_create_data_source(link->dataControl);
  zwlr_data_control_source_v1_add_listener(source, &kSourceListener, &selection);
  for (const char* type : kTextTypes) zwlr_data_control_source_v1_offer(source, type);
  zwlr_data_control_device_v1_set_selection(device, source);
  // The round trip makes the compositor handle the requests above, so an early refusal has already
  // set the flag here.
  if (!link->Roundtrip() || selection.over) {
    answer("le compositeur n'a pas pris la couleur dans son presse-papiers");
  } else {
    // Success is reported before the loop, since the caller would otherwise hear nothing until the
    // selection was lost.
    answer({});
    while (!selection.over && wl_display_dispatch(link->Display()) >= 0) {
    }
  }
  zwlr_data_control_source_v1_destroy(source);
  zwlr_data_control_device_v1_destroy(device);
  return true;
}

}  // namespace vermandol::os
