#pragma once
// The picker's window on the X server of $DISPLAY, with the real X11 platform and Qt on xcb, for
// the benchmarks that need one: the toolkit starts once per process.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/tform1.h"
#include "history/history_file.h"
#include "platform/platform.h"
#include "toolkit/native.h"
#include "toolkit/qt/qt_access.h"

namespace vermandol::bench {

// The real platform; while `moving` is set, every other tick sees the cursor one pixel to the
// right, so each tick is a move with the round trips of a real one and no pointer warp to pay.
class MovingPlatform final : public os::Platform {
 public:
  explicit MovingPlatform(std::unique_ptr<os::Platform> real) : m_real(std::move(real)) {}
  bool moving = false;

  os::Point CursorPos() override { return Shift(m_real->CursorPos()); }
  bool GetCursorPos(os::Point& position) override {
    if (!m_real->GetCursorPos(position)) return false;
    position = Shift(position);
    return true;
  }
  void SetCursorPos(int x, int y) override { m_real->SetCursorPos(x, y); }
  ColorRef ReadScreenPixel(int x, int y) override {
    m_odd = !m_odd;
    return m_real->ReadScreenPixel(x, y);
  }
  os::Rect PrimaryMonitor() override { return m_real->PrimaryMonitor(); }
  os::Rect MonitorOf(const os::Rect& rect) override { return m_real->MonitorOf(rect); }
  void SetTopmost(std::uintptr_t window) override { m_real->SetTopmost(window); }
  std::string UnavailableReason() override { return m_real->UnavailableReason(); }

 private:
  os::Point Shift(os::Point p) const { return moving && m_odd ? os::Point{p.x + 1, p.y} : p; }
  std::unique_ptr<os::Platform> m_real;
  bool m_odd = false;
};

// Counts the widgets painted (a control repainted over the form counts twice), to tell a tick
// that changes nothing on screen from one that repaints.
class PaintCounter final : public QObject {
 public:
  long paints = 0;
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(object, event);
  }
};

// The toolkit can start only once per process: one window serves every benchmark here.
struct Picker {
  std::unique_ptr<tk::Toolkit> toolkit;
  std::unique_ptr<MovingPlatform> platform;
  std::unique_ptr<TForm1> form;
  std::filesystem::path folder;
  std::string error;
  PaintCounter counter;
  // Captures written to the history file, as the program records them.
  long historyWrites = 0;
  std::unique_ptr<os::Platform> loupePlatform;
  std::unique_ptr<TForm1> loupeForm;

  Picker() {
    static int argc = 1;
    static char name[] = "vermandol_bench";
    static char* argv[] = {name, nullptr};
    platform = std::make_unique<MovingPlatform>(os::CreateNativePlatform());
    if (!platform->UnavailableReason().empty()) {
      error = "no X display";
      return;
    }
    toolkit = tk::CreateNativeToolkit(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      error = "Qt does not run on xcb";
      return;
    }
    toolkit->SetTitle("Vermandol");
    // A settings file of its own, so that the user's delay and scale do not count.
    folder =
        std::filesystem::temp_directory_path() / ("vermandol_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    FormEnvironment environment{folder / "vermandol", folder};
    environment.recordCapture = [this](ColorRef colour, std::optional<os::Point> where) {
      const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
      AddToHistoryFile(folder / "history", {colour, now, where});
      ++historyWrites;
    };
    form = std::make_unique<TForm1>(*toolkit, *platform, std::move(environment));
    tk::qt::ShowForm(form->Form(), false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!tk::qt::HasBeenActivated(form->Form()) && std::chrono::steady_clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (!tk::qt::HasBeenActivated(form->Form())) {
      error = "the window was never activated";
      return;
    }
    QCoreApplication::instance()->installEventFilter(&counter);
    // The benchmark calls the tick itself.
    form->Timer1->SetEnabled(false);
    // Parked on the screen's corner, well outside the centred window.
    platform->SetCursorPos(2, 2);
  }

  ~Picker() {
    loupeForm.reset();
    form.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // A second window with the loupe shown and its sampling running, on a platform of its own; null
  // when it could not be activated.
  TForm1* Loupe() {
    if (loupeForm == nullptr && error.empty()) {
      loupePlatform = os::CreateNativePlatform();
      std::filesystem::create_directories(folder / "loupe");
      FormEnvironment environment{folder / "loupe" / "vermandol", folder};
      environment.sampleFromStart = true;
      environment.loupe = true;
      loupeForm = std::make_unique<TForm1>(*toolkit, *loupePlatform, std::move(environment));
      tk::qt::ShowForm(loupeForm->Form(), false);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!tk::qt::HasBeenActivated(loupeForm->Form()) &&
             std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return loupeForm != nullptr && tk::qt::HasBeenActivated(loupeForm->Form()) ? loupeForm.get()
                                                                               : nullptr;
  }

  void Tick(bool events) {
    form->Timer1Timer();
    if (events) QCoreApplication::processEvents();
  }
};

inline Picker& ThePicker() {
  static Picker picker;
  return picker;
}

}  // namespace vermandol::bench
