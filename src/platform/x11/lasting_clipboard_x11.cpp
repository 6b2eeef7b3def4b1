#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/lasting_clipboard.h"
#include "platform/session.h"
#include "platform/wlroots/wlroots_reader.h"

namespace vermandol::os {
namespace {

// The serving process's answer on the channel: this byte, then nothing; or an error message.
constexpr char kServing = 'o';
constexpr char kFailed = 'e';
// The process that serves needs to connect to the display and take the selection.
constexpr int kAnswerTimeoutMs = 10000;
// A clipboard manager that does not confirm the handover in this time is not waited for.
constexpr int kHandoverTimeoutMs = 3000;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = send(fd, data, size, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Everything the peer sends until it closes its end, or until `timeoutMs` (-1: no limit).
std::string ReadAll(int fd, int timeoutMs, bool& complete) {
  std::string data;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  complete = false;
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return data;
      wait = static_cast<int>(left.count());
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return data;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      complete = got == 0;
      return data;
    }
    data.append(buffer, static_cast<std::size_t>(got));
  }
}

class SelectionServer {
 public:
  SelectionServer(Display* display, std::string text)
      : m_display(display), m_text(std::move(text)) {
    m_clipboard = Intern("CLIPBOARD");
    m_manager = Intern("CLIPBOARD_MANAGER");
    m_saveTargets = Intern("SAVE_TARGETS");
    m_targets = Intern("TARGETS");
    m_timestamp = Intern("TIMESTAMP");
    m_utf8 = Intern("UTF8_STRING");
    m_textAtom = Intern("TEXT");
    m_plainUtf8 = Intern("text/plain;charset=utf-8");
    m_plain = Intern("text/plain");
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    m_window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, CWEventMask, &attributes);
  }

  // Takes the clipboard; false when another program holds it all the same.
  bool Own() {
    m_time = ServerTime();
    XSetSelectionOwner(m_display, m_clipboard, m_window, m_time);
    return XGetSelectionOwner(m_display, m_clipboard) == m_window;
  }

  // Asks a running clipboard manager to save the text; serves the manager meanwhile.
  void AskManagerToSave() {
    if (XGetSelectionOwner(m_display, m_manager) == None) return;
    XConvertSelection(m_display, m_manager, m_saveTargets, Intern("VERMANDOL_SAVED"), m_window,
                      m_time);
    m_handoverDeadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandoverTimeoutMs);
    m_awaitingManager = true;
  }

  // Serves the text until another program takes the clipboard or a manager has saved it.
  void Serve() {
    const int fd = ConnectionNumber(m_display);
    for (;;) {
      while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == SelectionClear && event.xselectionclear.selection == m_clipboard) return;
        if (event.type == SelectionRequest) Answer(event.xselectionrequest);
        // The manager has taken a copy (a refusal names no property): nothing is left to serve.
        if (event.type == SelectionNotify && event.xselection.selection == m_manager) {
          m_awaitingManager = false;
          if (event.xselection.property != None) return;
        }
      }
      int wait = -1;
      if (m_awaitingManager) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_handoverDeadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
          m_awaitingManager = false;
        else
          wait = static_cast<int>(left.count());
      }
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, wait);
    }
  }

 private:
  Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }

  // A timestamp from the server, as selection ownership wants one rather than CurrentTime.
  Time ServerTime() {
    const unsigned char nothing = 0;
    XChangeProperty(m_display, m_window, Intern("VERMANDOL_TIME"), XA_STRING, 8, PropModeAppend,
                    &nothing, 0);
    XEvent event;
    XWindowEvent(m_display, m_window, PropertyChangeMask, &event);
    return event.xproperty.time;
  }

  void Answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Clients older than the conventions name no property: the target is used instead.
    const Atom property = request.property != None ? request.property : request.target;
    reply.property = property;
    const std::vector<Atom> texts{m_utf8, m_plainUtf8, XA_STRING, m_textAtom, m_plain};
    const auto isText = [&] {
      for (Atom a : texts)
        if (a == request.target) return true;
      return false;
    };
    const bool ours = request.selection == m_clipboard && request.owner == m_window;
    if (ours && request.target == m_targets) {
      std::vector<Atom> offered{m_targets, m_timestamp, m_saveTargets};
      offered.insert(offered.end(), texts.begin(), texts.end());
      XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered.data()),
                      static_cast<int>(offered.size()));
    } else if (ours && request.target == m_timestamp) {
      const long time = static_cast<long>(m_time);
      XChangeProperty(m_display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&time), 1);
    } else if (ours && isText()) {
      // The notations are ASCII, the same bytes in every text encoding offered.
      const Atom type = request.target == m_textAtom ? m_utf8 : request.target;
      XChangeProperty(m_display, request.requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(m_text.data()),
                      static_cast<int>(m_text.size()));
    } else {
      reply.property = None;
    }
    XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(m_display);
  }

  Display* m_display;
  std::string m_text;
  Window m_window = 0;
  Time m_time = CurrentTime;
  Atom m_clipboard = None, m_manager = None, m_saveTargets = None, m_targets = None,
       m_timestamp = None, m_utf8 = None, m_textAtom = None, m_plainUtf8 = None, m_plain = None;
  bool m_awaitingManager = false;
  std::chrono::steady_clock::time_point m_handoverDeadline;
};

void Answer(int channel, const std::string& answer) {
  WriteAll(channel, answer.data(), answer.size());
  close(channel);
}

// The serving process: it leaves the terminal's session and keeps none of the parent's
// descriptors, so that a caller waiting for the program's output or pipes is not held up.
int RunServer(int channel) {
  setsid();
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGHUP, SIG_IGN);
  // Out of the way of the standard descriptors first, in case one of them was closed.
  const int kept = fcntl(channel, F_DUPFD, 3);
  if (kept < 0) return 1;
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0)
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  channel = kept == 3 ? 3 : dup2(kept, 3);
  if (channel != 3) return 1;
  close_range(4, ~0U, 0);

  bool complete = false;
  const std::string text = ReadAll(channel, -1, complete);
  // The program ended without a colour to keep.
  if (!complete || text.empty()) return 0;

  // A compositor that offers data control keeps the text for Wayland and XWayland programs
  // alike, with no X server needed.
  if (CurrentSession() == Session::Wayland &&
      ServeDataControlSelection(text, [channel](const std::string& error) {
        Answer(channel, error.empty() ? std::string(1, kServing) : kFailed + error);
      }))
    return 0;

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    Answer(channel, std::string(1, kFailed) + "aucun affichage X11 ne répond (DISPLAY « " +
                        (name != nullptr ? name : "") + " »)");
    return 1;
  }
  // A display that goes away takes the clipboard with it: nothing is left to do.
  XSetIOErrorHandler([](Display*) -> int { _exit(0); });
  SelectionServer server(display, text);
  if (!server.Own()) {
    Answer(channel, std::string(1, kFailed) + "le presse-papiers X11 n'a pas pu être pris");
    return 1;
  }
  Answer(channel, std::string(1, kServing));
  server.AskManagerToSave();
  server.Serve();
  XCloseDisplay(display);
  return 0;
}

class X11LastingClipboard final : public LastingClipboard {
 public:
  X11LastingClipboard(pid_t server, int channel) : m_server(server), m_channel(channel) {}

  ~X11LastingClipboard() override {
    // Unused: the server reads the end of the channel and ends at once.
    if (m_channel >= 0) close(m_channel);
    if (m_server > 0 && !m_serving) waitpid(m_server, nullptr, 0);
  }

  std::string Keep(const std::string& utf8) override {
    if (m_channel < 0) return "le processus du presse-papiers n'a pas pu démarrer";
    const int channel = std::exchange(m_channel, -1);
    std::string answer;
    bool complete = false;
    if (WriteAll(channel, utf8.data(), utf8.size()) && shutdown(channel, SHUT_WR) == 0)
      answer = ReadAll(channel, kAnswerTimeoutMs, complete);
    close(channel);
    if (!answer.empty() && answer.front() == kServing) {
      m_serving = true;
      return {};
    }
    if (!answer.empty() && answer.front() == kFailed) return answer.substr(1);
    return "le processus du presse-papiers ne répond pas";
  }

 private:
  pid_t m_server;
  int m_channel;
  bool m_serving = false;
};

}  // namespace

std::unique_ptr<LastingClipboard> PrepareLastingClipboard() {
  int channel[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
    return std::make_unique<X11LastingClipboard>(-1, -1);
  const pid_t server = fork();
  if (server == 0) {
    close(channel[0]);
    _exit(RunServer(channel[1]));
  }
  close(channel[1]);
  if (server < 0) {
    close(channel[0]);
    return std::make_unique<X11LastingClipboard>(-1, -1);
  }
  return std::make_unique<X11LastingClipboard>(server, channel[0]);
}

}  // namespace vermandol::os
