// A full-screen window of known colours for the Wayland tests, driven by lines on stdin:
//   pattern                  every pixel's colour encodes its position (see PatternColour)
//   solid RRGGBB             one colour
//   blink RRGGBB RRGGBB MS   the two colours in turn, each for MS milliseconds
// It answers each command with "ok" once the window has painted it, tells where the pointer
// moves over it with "pointer X Y" (window pixels, which are the screen's when full screen), and
// says "active" and "inactive" when it gains and loses the keyboard focus.
#include <unistd.h>

#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Red and green are x and y modulo 256, blue holds their high bits: unique on a 4096 x 4096
// screen, so a colour read anywhere tells where it was read.
QRgb PatternColour(int x, int y) {
  return qRgb(x & 0xff, y & 0xff, ((x >> 8) & 0x0f) << 4 | ((y >> 8) & 0x0f));
}

class PatternWindow : public QRasterWindow {
 public:
  PatternWindow() {
    QObject::connect(&m_blink, &QTimer::timeout, [this] {
      std::swap(m_colour, m_other);
      update();
    });
  }

  // Runs one command line; false when it is none of the known ones.
  bool Command(const std::string& line) {
    std::istringstream words(line);
    std::string name, first, second;
    int milliseconds = 0;
    words >> name;
    if (name == "pattern") {
      m_blink.stop();
      m_pattern = true;
    } else if (name == "solid" && words >> first) {
      m_blink.stop();
      m_pattern = false;
      m_colour = Parse(first);
    } else if (name == "blink" && words >> first >> second >> milliseconds && milliseconds > 0) {
      m_pattern = false;
      m_colour = Parse(first);
      m_other = Parse(second);
      m_blink.start(milliseconds);
    } else {
      return false;
    }
    m_answers += 1;
    update();
    return true;
  }

 protected:
  bool event(QEvent* event) override {
    // QWindow has no handler of its own for the pointer entering.
    if (event->type() == QEvent::Enter)
      Report(static_cast<QEnterEvent*>(event)->position().toPoint());
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      std::printf(event->type() == QEvent::FocusIn ? "active\n" : "inactive\n");
      std::fflush(stdout);
    }
    return QRasterWindow::event(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override { Report(event->position().toPoint()); }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (m_pattern) {
      if (m_image.size() != size()) m_image = Pattern(size());
      painter.drawImage(0, 0, m_image);
    } else {
      painter.fillRect(QRect(QPoint(), size()), QColor(m_colour));
    }
    for (; m_answers > 0; --m_answers) std::printf("ok\n");
    std::fflush(stdout);
  }

 private:
  static void Report(QPoint at) {
    std::printf("pointer %d %d\n", at.x(), at.y());
    std::fflush(stdout);
  }

  static QRgb Parse(const std::string& hex) {
    return 0xff000000u | static_cast<QRgb>(std::stoul(hex, nullptr, 16));
  }

  static QImage Pattern(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) line[x] = PatternColour(x, y);
    }
    return image;
  }

  bool m_pattern = true;
  QRgb m_colour = 0;
  QRgb m_other = 0;
  int m_answers = 0;
  QImage m_image;
  QTimer m_blink;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  PatternWindow window;
  window.setFlag(Qt::FramelessWindowHint);
  window.showFullScreen();

  std::string pending;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[512];
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
      app.quit();
      return;
    }
    pending.append(buffer, static_cast<std::size_t>(count));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!window.Command(line)) std::printf("unknown command: %s\n", line.c_str());
    }
    std::fflush(stdout);
  });
  return app.exec();
}
