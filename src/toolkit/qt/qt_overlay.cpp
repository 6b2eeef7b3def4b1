#include "toolkit/qt/qt_overlay.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/session.h"
#include "toolkit/qt/qt_support.h"
#include "toolkit/qt/qt_toolkit.h"

namespace vermandol::tk::qt {
namespace {

QRect DeviceGeometry(const QScreen& screen) {
  const QRect logical = screen.geometry();
  const qreal factor = screen.devicePixelRatio();
  return {logical.topLeft(),
          QSize(qRound(logical.width() * factor), qRound(logical.height() * factor))};
}

}  // namespace

QScreen* ScreenAtDevicePoint(QPoint device) {
  for (QScreen* screen : QGuiApplication::screens())
    if (DeviceGeometry(*screen).contains(device)) return screen;
  return QGuiApplication::primaryScreen();
}

OverlayWidget::OverlayWidget()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void OverlayWidget::SetImage(QImage image) {
  m_image = std::move(image);
  update();
}

void OverlayWidget::paintEvent(QPaintEvent*) {
  if (m_image.isNull()) return;
  QPainter painter(this);
  // The window may be a device pixel larger than the picture, where Qt's own pixels do not
  // reach its size: the picture's corner colour fills the rest.
  painter.fillRect(rect(), m_image.pixelColor(0, 0));
  // At the window's own factor, the picture's pixels fall on device pixels one to one. Set on
  // the widget's own image: on a shared copy Qt would copy every pixel at each paint.
  m_image.setDevicePixelRatio(devicePixelRatioF());
  painter.drawImage(QPointF(0, 0), m_image);
}

QtOverlay::QtOverlay(const QString& title) : m_widget(new OverlayWidget) {
  m_widget->setWindowTitle(title);
}

QtOverlay::~QtOverlay() { delete m_widget.data(); }

double QtOverlay::FactorAt(int x, int y) const {
  return ScreenAtDevicePoint({x, y})->devicePixelRatio();
}

void QtOverlay::SetPicture(const PixelImage& picture) {
  if (m_widget.isNull()) return;
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  for (int y = 0; y < picture.height; ++y)
    std::copy_n(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width, picture.width,
                reinterpret_cast<QRgb*>(image.scanLine(y)));
  m_pictureSize = image.size();
  m_widget->SetImage(std::move(image));
}

void QtOverlay::Place(int left, int top) {
  if (m_widget.isNull() || m_pictureSize.isEmpty()) return;
  QScreen* screen = ScreenAtDevicePoint({left, top});
  const QPoint origin = screen->geometry().topLeft();
  const qreal factor = screen->devicePixelRatio();
  // Laid out at the factor of the monitor it goes to, before Qt places it there.
  if (m_widget->screen() != screen) m_widget->setScreen(screen);
  const QPoint logical(origin.x() + qRound((left - origin.x()) / factor),
                       origin.y() + qRound((top - origin.y()) / factor));
  const QSize size(static_cast<int>(std::ceil(m_pictureSize.width() / factor)),
                   static_cast<int>(std::ceil(m_pictureSize.height() / factor)));
  const QRect wanted(logical, size);
  if (m_widget->geometry() != wanted) m_widget->setGeometry(wanted);
  if (m_widget->isHidden()) m_widget->show();
}

void QtOverlay::Hide() {
  if (!m_widget.isNull() && !m_widget->isHidden()) m_widget->hide();
}

Rect QtOverlay::Covered() const {
  if (m_widget.isNull() || m_widget->isHidden()) return {};
  const QScreen* screen = m_widget->screen();
  const QPoint origin = screen->geometry().topLeft();
  const qreal factor = screen->devicePixelRatio();
  const QRect logical = m_widget->geometry();
  return {origin.x() + qRound((logical.x() - origin.x()) * factor),
          origin.y() + qRound((logical.y() - origin.y()) * factor),
          qRound(logical.width() * factor), qRound(logical.height() * factor)};
}

void QtOverlay::Settle() {
  if (!os::IsX11(QGuiApplication::platformName().toStdString())) return;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  // A round trip: the server has carried out every request sent before it.
  xcb_connection_t* c = x11->connection();
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

std::unique_ptr<Overlay> QtToolkit::CreateOverlay() {
  return std::make_unique<QtOverlay>(FromCp(m_title));
}

}  // namespace vermandol::tk::qt
