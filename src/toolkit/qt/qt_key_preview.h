#pragma once
#include <QObject>

namespace vermandol::tk {
class Toolkit;
}

namespace vermandol::tk::qt {

// Hands each key pressed in a form to its OnKeyPreview before the control that has the focus
// sees it: installed on the application, as Qt gives no window its keys first.
class KeyPreview final : public QObject {
 public:
  explicit KeyPreview(Toolkit& toolkit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Toolkit& m_toolkit;
};

}  // namespace vermandol::tk::qt
