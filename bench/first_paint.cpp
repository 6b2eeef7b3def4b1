// Starts a program and measures, from the moment it is started, when its window is mapped, when
// the server first exposes it, and when a given point of its client area first shows a given
// colour (the program has painted). The program is left running.
//
// Usage: first_paint [--log FILE] --probe X,Y --colour RRGGBB -- PROGRAM [ARGS...]
// Prints: pid=N window=0xW mapped_ms=M exposed_ms=E painted_ms=P cpu_ms=C, the last being the
// processor time the program had used when it had painted (its threads' run time), which a
// loaded machine does not inflate as it does the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(30);

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Windows come and go while they are watched: errors about vanished ones are expected.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

long WindowPid(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && count == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data != nullptr) XFree(data);
  return pid;
}

// The pixel of the root at the client point, as 0xRRGGBB; -1 when it cannot be read.
long ProbeColour(Display* display, Window window, int x, int y) {
  const Window root = DefaultRootWindow(display);
  int rootX = 0, rootY = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display, window, root, x, y, &rootX, &rootY, &child)) return -1;
  if (rootX < 0 || rootY < 0 || rootX >= DisplayWidth(display, DefaultScreen(display)) ||
      rootY >= DisplayHeight(display, DefaultScreen(display)))
    return -1;
  XImage* image = XGetImage(display, root, rootX, rootY, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  XColor colour{};
  colour.pixel = pixel;
  XQueryColor(display, DefaultColormap(display, DefaultScreen(display)), &colour);
  return ((colour.red >> 8) << 16) | ((colour.green >> 8) << 8) | (colour.blue >> 8);
}

// Run time of all the process's threads, from the scheduler's statistics.
double CpuMilliseconds(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    double nanoseconds = 0;
    if (stat >> nanoseconds) total += nanoseconds / 1e6;
  }
  return total;
}

int Usage() {
  std::fprintf(
      stderr, "usage: first_paint [--log FILE] --probe X,Y --colour RRGGBB -- PROGRAM [ARGS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* log = "/dev/null";
  int probeX = -1, probeY = -1;
  long wanted = -1;
  int first = argc;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      first = i + 1;
      break;
    }
    if (i + 1 >= argc) return Usage();
    if (std::strcmp(argv[i], "--log") == 0) {
      log = argv[++i];
    } else if (std::strcmp(argv[i], "--probe") == 0) {
      if (std::sscanf(argv[++i], "%d,%d", &probeX, &probeY) != 2) return Usage();
    } else if (std::strcmp(argv[i], "--colour") == 0) {
      wanted = std::strtol(argv[++i], nullptr, 16);
    } else {
      return Usage();
    }
  }
  if (first >= argc || probeX < 0 || wanted < 0) return Usage();

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_paint: cannot open the X display\n");
    return 1;
  }
  XSetErrorHandler(&IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
      close(out);
    }
    close(ConnectionNumber(display));
    execvp(argv[first], argv + first);
    _exit(127);
  }
  if (pid < 0) return 1;

  std::set<Window> created;
  Window window = 0;
  double mapped = -1, exposed = -1, painted = -1, cpu = -1;
  while (painted < 0 && Clock::now() - start < kTimeout) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
          !event.xcreatewindow.override_redirect) {
        // Watched from creation on, long before the program shows it.
        XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask | ExposureMask);
        created.insert(event.xcreatewindow.window);
      } else if (event.type == MapNotify && window == 0 && created.count(event.xmap.window) &&
                 WindowPid(display, event.xmap.window) == pid) {
        window = event.xmap.window;
        mapped = MillisecondsSince(start);
      } else if (event.type == Expose && event.xexpose.window == window && exposed < 0) {
        exposed = MillisecondsSince(start);
      }
    }
    if (exposed >= 0) {
      if (ProbeColour(display, window, probeX, probeY) == wanted) {
        painted = MillisecondsSince(start);
        cpu = CpuMilliseconds(pid);
      }
      // Polled every millisecond: the measure is as fine as that.
      pollfd p{ConnectionNumber(display), POLLIN, 0};
      poll(&p, 1, 1);
    } else {
      pollfd p{ConnectionNumber(display), POLLIN, 0};
      poll(&p, 1, 100);
    }
  }
  std::printf("pid=%d window=0x%lx mapped_ms=%.1f exposed_ms=%.1f painted_ms=%.1f cpu_ms=%.1f\n",
              static_cast<int>(pid), window, mapped, exposed, painted, cpu);
  XCloseDisplay(display);
  return painted >= 0 ? 0 : 1;
}
