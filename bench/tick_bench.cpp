// One tick of the picker's window, with the real X11 platform and Qt on xcb, on the X server of
// $DISPLAY.
#include <benchmark/benchmark.h>

#include "bench_picker.h"

namespace vermandol::bench {
namespace {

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
