#pragma once
#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace vermandol::testing {

// A private Xvfb for one test suite, optionally with openbox on it. Xvfb picks a free display
// number and reports it once it accepts connections, so nothing is guessed or slept on. The
// C++ tests' own starter, as scripts/lib/xserver.sh is the shell scripts': in process, so that
// the server ends with the test program and readiness is awaited on X events.
class XServer {
 public:
  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer();

  // Starts `Xvfb -screen 0 WxHxDEPTH -noreset`; false when Xvfb is missing or fails.
  bool Start(int width, int height, int depth);
  // Starts openbox and waits until it manages the screen; false when it is missing.
  bool StartWindowManager();
  // ":N", for DISPLAY.
  const std::string& Name() const { return m_name; }

  static bool Installed(const char* program);

 private:
  std::string m_name;
  std::vector<pid_t> m_children;
};

// Waits until `done` holds, waking at each X event that reaches `display`; false after
// `timeoutMs`.
bool Await(Display* display, const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace vermandol::testing
