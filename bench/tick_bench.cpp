// One tick of the picker's window, with the real X11 platform and Qt on xcb, on the X server of
// $DISPLAY.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/tform1.h"
#include "history/history_file.h"
#include "platform/platform.h"
#include "toolkit/native.h"
#include "toolkit/qt/qt_access.h"

namespace vermandol::bench {
namespace {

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
    form.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void Tick(bool events) {
    form->Timer1Timer();
    if (events) QCoreApplication::processEvents();
  }
};

Picker& ThePicker() {
  static Picker picker;
  return picker;
}

// Arg 0: the handler alone; arg 1: with the event processing that follows it (repaints).
void BM_TickAtRest(benchmark::State& state) {
  Picker& picker = ThePicker();
  if (!picker.error.empty()) {
    state.SkipWithError(picker.error.c_str());
    return;
  }
  picker.platform->moving = false;
  // Into the repeating state: the count has run out and every tick is a capture.
  for (int i = 0; i < 100; ++i) picker.Tick(true);
  if (picker.form->Label_temps->Caption().substr(0, 3) != "0.0" &&
      picker.form->Label_temps->Caption().substr(0, 3) != "0,0") {
    state.SkipWithError("the cursor did not come to rest outside the window");
    return;
  }
  const bool events = state.range(0) != 0;
  const long paints = picker.counter.paints;
  const long writes = picker.historyWrites;
  for (auto _ : state) picker.Tick(events);
  state.counters["paints"] = benchmark::Counter(static_cast<double>(picker.counter.paints - paints),
                                                benchmark::Counter::kAvgIterations);
  // The rest's capture, repeated at every tick, was recorded before: none is written again.
  state.counters["history_writes"] = benchmark::Counter(
      static_cast<double>(picker.historyWrites - writes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TickAtRest)->ArgName("events")->Arg(0)->Arg(1)->UseRealTime();

void BM_TickWithMove(benchmark::State& state) {
  Picker& picker = ThePicker();
  if (!picker.error.empty()) {
    state.SkipWithError(picker.error.c_str());
    return;
  }
  picker.platform->moving = true;
  const bool events = state.range(0) != 0;
  const long paints = picker.counter.paints;
  for (auto _ : state) picker.Tick(events);
  state.counters["paints"] = benchmark::Counter(static_cast<double>(picker.counter.paints - paints),
                                                benchmark::Counter::kAvgIterations);
  picker.platform->moving = false;
}
BENCHMARK(BM_TickWithMove)->ArgName("events")->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
}  // namespace vermandol::bench
