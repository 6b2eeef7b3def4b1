#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, Status) clash with names in its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/lasting_clipboard.h"
#include "scoped_env.h"
#include "x_server.h"

namespace vermandol::os {
namespace {

using vermandol::testing::XServer;

constexpr char kText[] = "oklch(0.381 0.257 265.4)";

// Another program on the display: it reads the clipboard, takes it, or plays the manager.
class Client {
 public:
  explicit Client(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(m_display, m_window, PropertyChangeMask);
  }
  ~Client() { XCloseDisplay(m_display); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }
  Display* Get() { return m_display; }
  Window Self() const { return m_window; }

  // The next event that `wanted` accepts, within `timeoutMs`; the others are dropped.
  std::optional<XEvent> Next(const std::function<bool(const XEvent&)>& wanted,
                             int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (wanted(event)) return event;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return std::nullopt;
      pollfd p{ConnectionNumber(m_display), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left));
    }
  }

  // The selection converted to `target`, as bytes; nothing when the owner refuses.
  std::optional<std::string> Convert(Atom selection, Atom target) {
    const Atom property = Intern("TEST_CONVERTED");
    XConvertSelection(m_display, selection, target, property, m_window, CurrentTime);
    const auto notify = Next([](const XEvent& e) { return e.type == SelectionNotify; });
    if (!notify || notify->xselection.property == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(m_display, m_window, property, 0, 1 << 16, True, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    std::string bytes;
    if (data != nullptr && format == 8) bytes.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr && format == 32) {
      for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(m_display, reinterpret_cast<Atom*>(data)[i]);
        bytes += std::string(name) + " ";
        XFree(name);
      }
    }
    if (data != nullptr) XFree(data);
    return bytes;
  }

  // Waits until the window is gone, as it is when the program that made it ends.
  bool AwaitDestroyed(Window window) {
    XSelectInput(m_display, window, StructureNotifyMask);
    XSync(m_display, False);
    return Next([window](const XEvent& e) {
             return e.type == DestroyNotify && e.xdestroywindow.window == window;
           })
        .has_value();
  }

 private:
  Display* m_display;
  Window m_window = 0;
};

class LastingClipboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_server = new XServer;
    s_started = s_server->Start(320, 240, 24);
  }
  static void TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
  }
  void SetUp() override {
    if (!s_started) GTEST_SKIP() << "Xvfb is not available";
    m_displayEnv.Set(s_server->Name().c_str());
  }

  static inline XServer* s_server = nullptr;
  static inline bool s_started = false;
  test::ScopedEnv m_displayEnv{"DISPLAY"};
};

TEST_F(LastingClipboardTest, ServesTheTextAfterTheProgramUntilAnotherTakesTheClipboard) {
  Client reader(s_server->Name());
  const Atom clipboard = reader.Intern("CLIPBOARD");
  {
    auto lasting = PrepareLastingClipboard();
    ASSERT_EQ(lasting->Keep(kText), "");
  }
  // The program's own end is the object's: the serving process goes on.
  for (const char* target : {"UTF8_STRING", "STRING", "TEXT", "text/plain;charset=utf-8"})
    EXPECT_EQ(reader.Convert(clipboard, reader.Intern(target)), kText) << target;
  const std::optional<std::string> targets = reader.Convert(clipboard, reader.Intern("TARGETS"));
  ASSERT_TRUE(targets.has_value());
  EXPECT_NE(targets->find("UTF8_STRING "), std::string::npos) << *targets;
  EXPECT_EQ(reader.Convert(clipboard, reader.Intern("image/png")), std::nullopt);

  const Window server = XGetSelectionOwner(reader.Get(), clipboard);
  ASSERT_NE(server, static_cast<Window>(None));
  XSetSelectionOwner(reader.Get(), clipboard, reader.Self(), CurrentTime);
  EXPECT_TRUE(reader.AwaitDestroyed(server)) << "the serving process did not end";
}

TEST_F(LastingClipboardTest, HandsTheTextToTheClipboardManager) {
  Client manager(s_server->Name());
  const Atom clipboard = manager.Intern("CLIPBOARD");
  const Atom saveTargets = manager.Intern("SAVE_TARGETS");
  XSetSelectionOwner(manager.Get(), manager.Intern("CLIPBOARD_MANAGER"), manager.Self(),
                     CurrentTime);
  XSync(manager.Get(), False);
  ASSERT_EQ(PrepareLastingClipboard()->Keep(kText), "");

  const auto request = manager.Next([&](const XEvent& e) {
    return e.type == SelectionRequest && e.xselectionrequest.target == saveTargets;
  });
  ASSERT_TRUE(request.has_value()) << "no SAVE_TARGETS request";
  // The manager copies the text, takes the clipboard, and says it is saved.
  EXPECT_EQ(manager.Convert(clipboard, manager.Intern("UTF8_STRING")), kText);
  XSetSelectionOwner(manager.Get(), clipboard, manager.Self(), CurrentTime);
  XSelectionEvent done{};
  done.type = SelectionNotify;
  done.requestor = request->xselectionrequest.requestor;
  done.selection = request->xselectionrequest.selection;
  done.target = saveTargets;
  done.property = request->xselectionrequest.property;
  done.time = request->xselectionrequest.time;
  XSendEvent(manager.Get(), done.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&done));
  EXPECT_TRUE(manager.AwaitDestroyed(done.requestor)) << "the serving process did not end";
}

TEST_F(LastingClipboardTest, SaysWhyWithoutADisplay) {
  m_displayEnv.Set(":65000");
  const std::string error = PrepareLastingClipboard()->Keep(kText);
  EXPECT_EQ(error, "aucun affichage X11 ne répond (DISPLAY « :65000 »)");
}

}  // namespace
}  // namespace vermandol::os
