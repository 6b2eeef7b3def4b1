/*
 * Leads from the toolkit's interfaces to the Qt objects behind them by casting down to the
 * backend's classes. An element without a ControlCore gives a null widget or the point (0, 0); a
 * toolkit that is no QtToolkit throws std::bad_cast.
 */
#include "toolkit/qt/qt_access.h"

#include "toolkit/qt/qt_controls.h"
#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_toolkit.h"

namespace vermandol::tk::qt {

QWidget* WidgetOf(Element& element) {
  ControlCore* core = CoreOf(element);
  return core != nullptr ? core->Widget() : nullptr;
}

QPoint BackgroundPointOf(Element& element) {
  ControlCore* core = CoreOf(element);
  return core != nullptr ? core->BackgroundProbe() : QPoint();
}

bool GeometryInFlight(Form& form) { return FormOf(form).Window()->Geometry().RequestInFlight(); }

bool PlacedByX11(Form& form) { return FormOf(form).Window()->PlacedByX11(); }

void SetClipboardUnavailable(Toolkit& toolkit, bool unavailable) {
  dynamic_cast<QtToolkit&>(toolkit).QtClipboardObject().SetUnavailable(unavailable);
}

}  // namespace vermandol::tk::qt
