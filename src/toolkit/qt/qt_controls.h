#pragma once
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/control_rules.h"
#include "toolkit/toolkit.h"

namespace vermandol::tk::qt {

class ControlCore;
class FormImpl;

// The one link from a widget of this backend to its control, set as the control takes it.
class WidgetLink {
 public:
  ControlCore* Core() const { return m_core; }
  void Link(ControlCore& core) { m_core = &core; }

 protected:
  ~WidgetLink() = default;

 private:
  ControlCore* m_core = nullptr;
};

// What every control of this backend shares: its widget, beside the state that every
// backend's controls keep.
class ControlCore : public ControlState<FormImpl> {
 public:
  // `widget` is a WidgetLink; nullptr for the form, whose widget comes later.
  ControlCore(Toolkit& toolkit, FormImpl* form, QWidget* widget, std::optional<TColor> ownColor);
  virtual ~ControlCore();

  QWidget* Widget() const { return m_widget.data(); }

  // Font and colours as painted now: after a change of the control or of the user's palette.
  virtual void ApplyLook() = 0;
  // The enter and exit handlers of a control that takes the focus; nothing for the others.
  virtual void RunEnter() {}
  virtual void RunExit() {}
  // A point of the widget that shows the control's background, for tests that read pixels.
  virtual QPoint BackgroundProbe() const { return QPoint(1, 1); }

 protected:
  QPointer<QWidget> m_widget;
};

// The backend's part of a control; nullptr for a control of another toolkit.
ControlCore* CoreOf(Element& element);
// The control (or form) whose widget this is, or nullptr.
Element* ElementOf(const QWidget* widget);

// Shows the form and asks for its activation, as Run does, without entering the loop.
void ShowForm(Form& form, bool quitOnClose);
// Whether the form's first activation, and with it OnActivate, has happened.
bool HasBeenActivated(Form& form);

}  // namespace vermandol::tk::qt
