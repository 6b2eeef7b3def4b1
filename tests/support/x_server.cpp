#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX kill, not in <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace vermandol::testing {
namespace {

constexpr int kStartTimeoutMs = 10000;

// The server and its manager end with the test process, also when it dies without cleaning up.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool quiet) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);
  if (quiet) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
  }
  execvpe(args[0], args.data(), envp.data());
  _exit(127);
}

std::vector<std::string> EnvironmentWith(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string_view(*e).substr(0, 8) != "DISPLAY=") env.emplace_back(*e);
  env.push_back("DISPLAY=" + display);
  return env;
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Whether some window on the screen is shown, a frame of the manager's included.
bool AnyWindowShown(Display* display) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return false;
  // The manager's windows come and go meanwhile: one that is gone is no error here.
  const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  bool shown = false;
  for (unsigned int i = 0; i < count && !shown; ++i) {
    XWindowAttributes attributes;
    shown = XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && attributes.width > 1 && attributes.height > 1;
  }
  XSetErrorHandler(previous);
  if (children != nullptr) XFree(children);
  return shown;
}

bool IsShown(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

bool HasWindowManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                     &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  return type == XA_WINDOW && count == 1;
}

}  // namespace

bool XServer::Installed(const char* program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0)
      return true;
  return false;
}

bool XServer::Start(int width, int height, int depth) {
  if (!Installed("Xvfb")) return false;
  int fds[2];
  if (pipe(fds) != 0) return false;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  const pid_t pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                           "-noreset", "-nolisten", "tcp"},
                          EnvironmentWith(""), true);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  m_children.push_back(pid);
  // Xvfb writes its display number and a line feed once it accepts connections.
  std::string number;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, MillisecondsLeft(deadline)) <= 0) break;
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) return false;
  m_name = ":" + number;
  return true;
}

bool XServer::StartWindowManager() {
  if (m_name.empty() || !Installed("openbox")) return false;
  Display* display = XOpenDisplay(m_name.c_str());
  if (display == nullptr) return false;
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, PropertyChangeMask);
  const pid_t pid = Spawn({"openbox", "--sm-disable"}, EnvironmentWith(m_name), true);
  if (pid >= 0) m_children.push_back(pid);
  // The manager announces itself with a property on the root window.
  bool ready = pid >= 0 && Await(display, [&] { return HasWindowManager(display); });
  // Early map requests can go unanswered while openbox finishes starting: it is ready once a
  // probe window gets mapped, asked again every 100 ms. The probe's frame must be gone before
  // a test paints the screen.
  if (ready) {
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    bool mapped = false;
    while (!mapped && MillisecondsLeft(deadline) > 0) {
      XMapWindow(display, probe);
      mapped = Await(
          display, [&] { return IsShown(display, probe); }, 100);
    }
    XDestroyWindow(display, probe);
    XSelectInput(display, root, PropertyChangeMask | SubstructureNotifyMask);
    ready = mapped && Await(display, [&] { return !AnyWindowShown(display); });
  }
  XCloseDisplay(display);
  return ready;
}

bool Await(Display* display, const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    // XPending reads what the socket holds: events read here may tell of the awaited change,
    // so the condition is looked at again before sleeping.
    bool drained = false;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      drained = true;
    }
    if (drained) continue;
    const int left = MillisecondsLeft(deadline);
    if (left <= 0) return done();
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, left);
  }
}

XServer::~XServer() {
  // NOLINTNEXTLINE(modernize-loop-convert): std::ranges::reverse_view fails in clang 14.
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
    kill(*it, SIGTERM);
    waitpid(*it, nullptr, 0);
  }
}

}  // namespace vermandol::testing
