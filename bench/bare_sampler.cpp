// The yardstick of the CPU measurements: a loop that samples ten times a second and does
// nothing else. Usage: bare_sampler [seconds]; without an argument it runs until killed.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "bare_sample.h"

int main(int argc, char** argv) {
  const auto screen = vermandol::bench::OpenBareScreen();
  if (!screen) {
    std::fprintf(stderr, "bare_sampler: cannot open the X display\n");
    return 1;
  }
  const long ticks = argc > 1 ? std::atol(argv[1]) * 10 : -1;

  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  volatile unsigned long sink = 0;
  for (long i = 0; ticks < 0 || i < ticks; ++i) {
    sink = sink + vermandol::bench::BareSample(*screen);
    next.tv_nsec += 100'000'000;
    if (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  XCloseDisplay(screen->display);
  return 0;
}
