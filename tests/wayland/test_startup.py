"""The window in the Wayland session: where it stands, what its caption says, and that it stays
above a native Wayland window that the user activates."""

import re
import unittest

from desktop import Desktop, pattern_colour, wait_for
from picker import FREE_SURFACE, PANEL4, Picker

# The window's outer size as the layout gives it, before the window manager's frame.
LAYOUT_SIZE = (300, 374)


class StartupTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.desktop.solid("#203040")
        self.picker = Picker(self.desktop)
        self.picker.start()
        self.picker.answer_dialog(accept=True)

    def test_window_is_centred_on_the_monitor_whose_size_the_caption_shows(self):
        d, p = self.desktop, self.picker
        width, height = d.screen_size()
        p.wait_until_sampling()
        self.assertRegex(p.caption(), rf"^Zatovik v3\.3 {width} x {height} f=100%")
        x, y, _, _ = p.client_geometry()
        out = d.run(["xprop", "-id", p.window, "_NET_FRAME_EXTENTS"])
        left, _, top, _ = (int(v) for v in re.findall(r"\d+", out.split("=", 1)[1]))
        self.assertEqual((x - left, y - top), ((width - LAYOUT_SIZE[0]) // 2,
                                               (height - LAYOUT_SIZE[1]) // 2))

    def test_window_stays_above_an_activated_full_screen_wayland_window(self):
        d, p = self.desktop, self.picker
        d.show_pattern()
        p.wait_until_sampling((300, 200))
        # A click on the pattern window activates it, full screen and native.
        d.remote.click(300, 200)
        wait_for(lambda: d.pattern.active, 10, what="the pattern window to be active")
        # The live swatch's change comes in a frame later than any restacking.
        p.move(1500, 900)
        p.wait_for_control_colour(PANEL4, pattern_colour(1500, 900), timeout=5)
        x, y = p.to_screen(FREE_SURFACE)
        self.assertNotEqual(d.screen.frame().pixel(x, y), pattern_colour(x, y),
                            "the window went below")


if __name__ == "__main__":
    unittest.main()
