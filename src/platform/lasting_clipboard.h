#pragma once
#include <memory>
#include <string>

namespace vermandol::os {

// A text put on the clipboard that stays there after the program has ended, as a shortcut's
// user expects: on X11 handed to the clipboard manager, or else served by a small background
// process until another program takes the clipboard; Windows keeps it by itself.
class LastingClipboard {
 public:
  LastingClipboard() = default;
  LastingClipboard(const LastingClipboard&) = delete;
  LastingClipboard& operator=(const LastingClipboard&) = delete;
  virtual ~LastingClipboard() = default;

  // Puts `utf8` on the clipboard, once; why it could not, in French and UTF-8, empty when it did.
  virtual std::string Keep(const std::string& utf8) = 0;
};

// Made before the program starts any thread: on X11 the serving process is forked here, so
// that it inherits no thread and no connection of the GUI.
std::unique_ptr<LastingClipboard> PrepareLastingClipboard();

}  // namespace vermandol::os
