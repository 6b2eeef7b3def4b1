#pragma once
#include <QPoint>
#include <QWidget>

#include "toolkit/qt/qt_controls.h"
#include "toolkit/toolkit.h"

// Reach into the Qt backend's widgets, for the test driver that plays the user. ControlOf,
// ShowForm and HasBeenActivated, which the backend itself needs too, come from qt_controls.h.
namespace vermandol::tk::qt {

// The widget of a control of this backend (the window for a form).
QWidget* WidgetOf(Control& control);
// A point of the control's widget that shows its background colour.
QPoint BackgroundPointOf(Control& control);

// Makes the toolkit's clipboard refuse writes, as when another program holds it.
void SetClipboardUnavailable(Toolkit& toolkit, bool unavailable);

}  // namespace vermandol::tk::qt
