#pragma once
#include <QPoint>
#include <QWidget>

#include "toolkit/qt/qt_controls.h"
#include "toolkit/toolkit.h"

// Reach into the Qt backend's widgets, for the test driver that plays the user. ControlOf,
// ShowForm and HasBeenActivated, which the backend itself needs too, come from qt_controls.h.
namespace vermandol::tk::qt {

// The widget of a control of this backend, or the window of a form.
QWidget* WidgetOf(Element& element);
// A point of the widget that shows its background colour.
QPoint BackgroundPointOf(Element& element);

// Whether a request of the form's geometry has not been reported on yet by the window system.
bool GeometryInFlight(Form& form);
// Whether the form is placed through the X server (Qt's xcb platform), not by Qt alone.
bool PlacedByX11(Form& form);

// Makes the toolkit's clipboard refuse writes, as when another program holds it.
void SetClipboardUnavailable(Toolkit& toolkit, bool unavailable);

}  // namespace vermandol::tk::qt
