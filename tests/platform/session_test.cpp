#include "platform/session.h"

#include <gtest/gtest.h>

namespace vermandol::os {
namespace {

TEST(SessionTest, TheSessionTypeDecidesBeforeTheWaylandDisplay) {
  struct Case {
    const char* type;
    const char* waylandDisplay;
    Session expected;
  };
  const Case cases[] = {
      {"wayland", "wayland-0", Session::Wayland},
      {"wayland", nullptr, Session::Wayland},
      {"x11", nullptr, Session::X11},
      // A nested compositor inside an X11 session.
      {"x11", "wayland-1", Session::X11},
      {nullptr, "wayland-0", Session::Wayland},
      {"tty", "wayland-0", Session::Wayland},
      {nullptr, "", Session::X11},
      {nullptr, nullptr, Session::X11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.type ? c.type : "(unset)") << " / "
                                    << (c.waylandDisplay ? c.waylandDisplay : "(unset)"));
    EXPECT_EQ(DetectSession(c.type, c.waylandDisplay), c.expected);
  }
}

TEST(SessionTest, TheWindowIsOnX11WhenQtStartsThereOrFollowsAnX11Session) {
  struct Case {
    const char* qtPlatform;
    const char* type;
    const char* waylandDisplay;
    bool x11;
  };
  const Case cases[] = {
      {"", nullptr, nullptr, true},
      {"", "x11", nullptr, true},
      // A nested compositor inside an X11 session: Qt still starts on the X server.
      {"", "x11", "wayland-1", true},
      {"", "wayland", nullptr, false},
      {"", nullptr, "wayland-0", false},
      // XWayland, chosen for the window in a Wayland session.
      {"xcb", "wayland", "wayland-0", true},
      {"wayland", "x11", nullptr, false},
      {"offscreen", "x11", nullptr, false},
      // Qt tries the list's first entry first, and a name may carry options.
      {"xcb;wayland", "wayland", "wayland-0", true},
      {"wayland;xcb", "x11", nullptr, false},
      {"xcb:option=1", "wayland", nullptr, true},
      {"xcbx", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "\"" << c.qtPlatform << "\" " << (c.type ? c.type : "(unset)") << " / "
                 << (c.waylandDisplay ? c.waylandDisplay : "(unset)"));
    EXPECT_EQ(IsX11(c.qtPlatform, DetectSession(c.type, c.waylandDisplay)), c.x11);
  }
}

TEST(SessionTest, OnlyAWaylandCompositorWithTheOverlaysTakesThePickAwayFromTheWindow) {
  int asked = 0;
  const auto offers = [&asked](bool answer) {
    return [&asked, answer] {
      ++asked;
      return answer;
    };
  };
  EXPECT_EQ(DetectReadPath(Session::Wayland, offers(true)), ReadPath::Overlay);
  EXPECT_EQ(DetectReadPath(Session::Wayland, offers(false)), ReadPath::Window);
  EXPECT_EQ(asked, 2);
  // An X11 session never connects to a nested compositor.
  EXPECT_EQ(DetectReadPath(Session::X11, offers(true)), ReadPath::Window);
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace vermandol::os
