#pragma once
#include <QWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "toolkit/control_rules.h"
#include "toolkit/qt/qt_controls.h"
#include "toolkit/qt/qt_support.h"
#include "toolkit/toolkit.h"

// The tk::Element part that the form and the controls of the Qt backend share, and the
// tk::Control part of the controls.
namespace vermandol::tk::qt {

// Qt hands the focus of a control that is being hidden to the next one of the Tab chain, as
// for a Tab key, and that one's enter handler would take it for the user's move. The focus goes
// to the window itself instead, as on Windows, for a reason that no handler counts as a move.
inline void ReleaseFocusBeforeHiding(QWidget* widget) {
  QWidget* window = widget->window();
  QWidget* focus = window->focusWidget();
  if (focus == nullptr || window == widget || (focus != widget && !widget->isAncestorOf(focus)))
    return;
  window->setFocus(Qt::NoFocusReason);
}

class FormImpl;

template <class Interface>
class ControlImpl : public Interface, public ControlCore {
 public:
  ControlImpl(Toolkit& toolkit, FormImpl* form, QWidget* widget, std::optional<TColor> ownColor)
      : ControlCore(toolkit, form, widget, ownColor) {}

  void SetVisible(bool visible) override {
    if (!visible) ReleaseFocusBeforeHiding(Widget());
    Widget()->setVisible(visible);
  }
  bool Visible() const override { return !Widget()->isHidden(); }
  // Setting what the control already shows changes nothing, not even a repaint.
  void SetColor(TColor color) override {
    if (m_look.SetColor(color, ParentColor())) ApplyLook();
  }
  TColor Color() const override { return EffectiveColor(); }
  void SetFont(const Font& font) override {
    if (!m_look.SetFont(font, ParentFont())) return;
    Widget()->setFont(ToQFont(font));
    ApplyLook();
    AfterFont();
  }
  Font GetFont() const override { return EffectiveFont(); }
  void SetFontColor(TColor color) override {
    Font font = EffectiveFont();
    font.color = color;
    SetFont(font);
  }
  TColor FontColor() const override { return EffectiveFont().color; }
  void SetHint(const std::string& hint) override {
    m_hint = hint;
    Widget()->setToolTip(FromCp(hint));
  }
  std::string Hint() const override { return m_hint; }
  void SetTabOrder(int order) override;

  // Runs an event handler of this control through the toolkit's error display; false when it
  // raised.
  template <class Handler>
  bool Run(Handler&& handler) {
    return m_toolkit.Guard(std::forward<Handler>(handler));
  }

 protected:
  virtual void AfterFont() {}
};

// A control on the form, in the client area's layout pixels, which are Qt's own.
template <class Interface>
class PlacedImpl : public ControlImpl<Interface> {
 public:
  using ControlImpl<Interface>::ControlImpl;

  void SetBounds(int left, int top, int width, int height) override {
    this->Widget()->setGeometry(left, top, ClampedSize(width), ClampedSize(height));
    AfterBounds();
  }
  int Left() const override { return this->Widget()->x(); }
  int Top() const override { return this->Widget()->y(); }
  int Width() const override { return this->Widget()->width(); }
  int Height() const override { return this->Widget()->height(); }

 protected:
  virtual void AfterBounds() {}
};

}  // namespace vermandol::tk::qt
