#pragma once
#include <vector>

#include "toolkit/toolkit.h"

namespace vermandol::test {

// Takes the boxes a toolkit is asked to show, through its message box hook, and keeps them for
// the test instead. The hook points at the recorder, which therefore stays where it is made.
class MessageBoxRecorder {
 public:
  explicit MessageBoxRecorder(tk::Toolkit& toolkit) {
    toolkit.SetMessageBoxHook([this](const tk::MessageBoxRequest& box) { m_boxes.push_back(box); });
  }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  // Boxes asked for since the last call, oldest first.
  std::vector<tk::MessageBoxRequest> Take() {
    std::vector<tk::MessageBoxRequest> boxes;
    boxes.swap(m_boxes);
    return boxes;
  }

 private:
  std::vector<tk::MessageBoxRequest> m_boxes;
};

}  // namespace vermandol::test
