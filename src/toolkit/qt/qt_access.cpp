/*
 * Leads test code from a toolkit interface to the Qt object behind it; a control that is not of
 * this backend yields null or a default point.
 */
#include "toolkit/qt/qt_access.h"

#include "toolkit/qt/qt_controls.h"
#include "toolkit/qt/qt_toolkit.h"

namespace vermandol::tk::qt {

QWidget* WidgetOf(Control& control) {
  ControlCore* core = CoreOf(control);
  return core != nullptr ? core->Widget() : nullptr;
}

QPoint BackgroundPointOf(Control& control) {
  ControlCore* core = CoreOf(control);
  return core != nullptr ? core->BackgroundProbe() : QPoint();
}

void SetClipboardUnavailable(Toolkit& toolkit, bool unavailable) {
  dynamic_cast<QtToolkit&>(toolkit).QtClipboardObject().SetUnavailable(unavailable);
}

}  // namespace vermandol::tk::qt
