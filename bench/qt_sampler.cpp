// The second yardstick of scripts/perf: the bare loop's two requests from a 100 ms QTimer beside
// an empty shown QWidget, so that what Qt's event loop costs at rest is told apart from what the
// picker's tick adds. Usage: qt_sampler [seconds]; without an argument it runs until killed.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "bare_sample.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const auto screen = vermandol::bench::OpenBareScreen();
  if (!screen) {
    std::fprintf(stderr, "qt_sampler: cannot open the X display\n");
    return 1;
  }
  QWidget window;
  window.resize(300, 200);
  window.show();
  volatile unsigned long sink = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout,
                   [&] { sink = sink + vermandol::bench::BareSample(*screen); });
  timer.start(100);
  if (argc > 1) QTimer::singleShot(std::atoi(argv[1]) * 1000, &app, &QCoreApplication::quit);
  const int code = QApplication::exec();
  XCloseDisplay(screen->display);
  return code;
}
