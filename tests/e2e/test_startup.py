"""The window as the window manager and the X server see it after a start."""

import re
import unittest

from harness import FREE_SURFACE, SessionTest, wait_for

MWM_HINTS_FUNCTIONS = 1 << 0
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1 << 0, 1 << 3, 1 << 4, 1 << 5


def window_ids(text):
    return [int(value, 16) for value in re.findall(r"0x[0-9a-f]+", text)]


class StartupTest(SessionTest):
    def test_window_is_centred_by_the_layout_size_and_the_cursor_in_the_middle(self):
        s = self.session()
        # The X server starts with the pointer in the middle; the program must move it there.
        s.move_mouse(10, 10)
        s.start()
        # 1024 x 768: left = (1024 - 300) / 2, top = (768 - 374) / 2, with the layout's size.
        self.assertEqual(s.outer_rect()[:2], (362, 197))
        self.assertEqual(s.outer_size(), (296, 330))
        location = s.run(["xdotool", "getmouselocation"])
        self.assertRegex(location, r"^x:512 y:384 ")

    def test_title_bar_offers_neither_minimize_nor_maximize(self):
        s = self.session()
        s.start()
        out = s.run(["xprop", "-id", s.window, "_MOTIF_WM_HINTS"])
        flags, functions = (int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)[:2])
        self.assertTrue(flags & MWM_HINTS_FUNCTIONS, out)
        self.assertFalse(functions & (MWM_FUNC_ALL | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), out)
        self.assertTrue(functions & MWM_FUNC_CLOSE, out)

    def test_window_stays_above_another_active_program(self):
        s = self.session()
        s.start()
        picker = int(s.window)
        # Another program's window over the picker, which the window manager activates.
        s.spawn(["xlogo", "-geometry", "500x500+250+150"])
        other = wait_for(lambda: s.run(["xdotool", "search", "--onlyvisible", "--class", "xlogo"],
                                       check=False).split(), what="xlogo's window")[0]
        s.run(["xdotool", "windowactivate", "--sync", other])
        active = s.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"])
        self.assertEqual(window_ids(active), [int(other)])
        stacking = window_ids(s.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]))
        self.assertGreater(stacking.index(picker), stacking.index(int(other)))
        # And on the screen: the picker's own background, not xlogo's white.
        point = s.to_screen(FREE_SURFACE)
        self.assertEqual(s.screenshot().pixel(*point), (240, 240, 240))


if __name__ == "__main__":
    unittest.main()
