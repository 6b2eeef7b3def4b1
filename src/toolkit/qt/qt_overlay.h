#pragma once
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "toolkit/toolkit.h"

class QScreen;

namespace vermandol::tk::qt {

// The overlay's window: it blits its picture 1:1 in device pixels and takes no input.
class OverlayWidget final : public QWidget {
 public:
  OverlayWidget();
  void SetImage(QImage image);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage m_image;
};

class QtOverlay final : public Overlay {
 public:
  explicit QtOverlay(const QString& title);
  ~QtOverlay() override;

  double FactorAt(int x, int y) const override;
  void SetPicture(const PixelImage& picture) override;
  void Place(int left, int top) override;
  void Hide() override;
  Rect Covered() const override;
  void Settle() override;

  // For the backend's own tests: the window.
  OverlayWidget* Widget() const { return m_widget.data(); }

 private:
  QPointer<OverlayWidget> m_widget;
  QSize m_pictureSize;
};

// The screen that holds a point of device pixels, the primary one when none does: each screen
// keeps its top-left corner in Qt's pixels and in device ones, and scales from there.
QScreen* ScreenAtDevicePoint(QPoint device);

}  // namespace vermandol::tk::qt
