#include <chrono>

#include "app/tform1.h"
#include "runtime/clock.h"

namespace vermandol {

// The feedback must be on screen during the pause, which blocks the thread: nothing else is
// painted and no tick runs until the caption is back.
template <class Copy>
void TForm1::CopyWithFeedback(tk::Panel& feedback, Copy&& copy) {
  const std::string saved = feedback.Caption();
  feedback.SetCaption(".....ok");
  feedback.Repaint();
  try {
    copy();
  } catch (...) {
    // A clipboard held by another program must not leave the feedback behind.
    feedback.SetCaption(saved);
    throw;
  }
  Clock::Pause(std::chrono::milliseconds(500));
  feedback.SetCaption(saved);
}

void TForm1::Panel_rvbClick() {
  CopyWithFeedback(*Panel_rvb, [this] {
    Edit1->SelectAll();
    Edit1->CopyToClipboard();
  });
}

void TForm1::Panel_hexaClick() {
  CopyWithFeedback(*Panel_hexa, [this] {
    Edit2->SelectAll();
    Edit2->CopyToClipboard();
  });
}

void TForm1::Panel_hexa_pvClick() {
  CopyWithFeedback(*Panel_hexa, [this] {
    tk::Clipboard& clipboard = m_toolkit.GetClipboard();
    clipboard.Clear();
    clipboard.SetText(Edit2->Text() + ";");
  });
}

void TForm1::Panel_hexa_nClick() {
  CopyWithFeedback(*Panel_hexa, [this] {
    tk::Clipboard& clipboard = m_toolkit.GetClipboard();
    clipboard.Clear();
    const std::string text = Edit2->Text();
    // The first character is dropped whatever it is, the # normally.
    clipboard.SetText(text.size() > 1 ? text.substr(1, 255) : std::string());
  });
}

}  // namespace vermandol
