#pragma once
#include <QPoint>
#include <QWidget>

#include "toolkit/toolkit.h"

// Reach into the Qt backend's widgets, for the test driver that plays the user.
namespace vermandol::tk::qt {

// The widget of a control of this backend (the window for a form).
QWidget* WidgetOf(Control& control);
// The control whose widget this is, or nullptr.
Control* ControlOf(const QWidget* widget);
// A point of the control's widget that shows its background colour.
QPoint BackgroundPointOf(Control& control);

// Shows the form and asks for its activation, as Run does, without entering the loop.
void ShowForm(Form& form, bool quitOnClose);
// Whether the form's first activation, and with it OnActivate, has happened.
bool HasBeenActivated(Form& form);

// Makes the toolkit's clipboard refuse writes, as when another program holds it.
void SetClipboardUnavailable(Toolkit& toolkit, bool unavailable);

}  // namespace vermandol::tk::qt
