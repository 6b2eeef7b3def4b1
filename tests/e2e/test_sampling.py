"""The live and the captured swatch follow the real screen under the real cursor."""

import time
import unittest

from harness import PANEL2, PANEL4, SessionTest, rgb, settings_bytes, wait_for

# Far left of the window, which stands in the middle of the screen.
REST = (100, 100)


class SamplingTest(SessionTest):
    def test_colour_under_resting_cursor_is_shown_live_then_captured(self):
        s = self.session()
        s.paint_root("#12AB34")
        s.start()
        # The program starts with sampling paused until the mouse passes over its surface.
        s.move_over_free_surface()
        s.move_mouse(*REST)
        s.wait_for_control_colour(PANEL4, rgb("#12AB34"), timeout=5, what="the live swatch")
        # The capture waits for the default delay of two seconds after the cursor came to rest.
        captured = s.control_colours(PANEL2)
        self.assertNotEqual(captured, {rgb("#12AB34")}, "captured before the delay")
        s.wait_for_control_colour(PANEL2, rgb("#12AB34"), what="the captured swatch")

        # A colour that changes under the resting cursor is not shown; a move shows it.
        s.paint_root("#C80C05")
        shot = s.screenshot()
        self.assertEqual(shot.pixel(*REST), rgb("#C80C05"))
        self.assertEqual(shot.colours(s.client_rect(PANEL4, inset=3)), {rgb("#12AB34")})
        s.move_mouse(REST[0] + 20, REST[1])
        s.wait_for_control_colour(PANEL4, rgb("#C80C05"), timeout=5, what="the live swatch")
        self.assertEqual(s.control_colours(PANEL2), {rgb("#12AB34")})
        s.wait_for_control_colour(PANEL2, rgb("#C80C05"), what="the second capture")


class OffScreenTest(SessionTest):
    # How openbox takes the window off the screen, and brings it back; {w} is the window.
    CASES = [
        ("iconified", [["xdotool", "windowminimize", "{w}"]], [["wmctrl", "-i", "-a", "{w}"]]),
        ("on another desktop", [["wmctrl", "-n", "2"], ["wmctrl", "-i", "-r", "{w}", "-t", "1"]],
         [["wmctrl", "-i", "-r", "{w}", "-t", "0"]]),
    ]

    def test_a_window_off_the_screen_covers_no_pixel(self):
        for name, hide, show in self.CASES:
            with self.subTest(name):
                s = self.session()
                s.write_settings(settings_bytes("300"))
                s.paint_root("#12AB34")
                s.start()
                s.move_over_free_surface()
                left, top, width, height = s.outer_rect()

                def viewable():
                    return "IsViewable" in s.run(["xwininfo", "-id", s.window])

                for command in hide:
                    s.run([part.format(w=s.window) for part in command])
                wait_for(lambda: not viewable(), what=f"the window {name}")
                # Resting where the window stood, in the middle of its rectangle. Nothing from
                # outside sees the readout of a window off the screen: the cursor rests there
                # for several capture delays before the window comes back over it.
                s.move_mouse(left + width // 2, top + height // 2)
                time.sleep(2)
                for command in show:
                    s.run([part.format(w=s.window) for part in command])
                wait_for(viewable, what="the window back on the screen")
                s.wait_for_control_colour(PANEL4, rgb("#12AB34"), timeout=5,
                                          what="the live swatch")
                s.wait_for_control_colour(PANEL2, rgb("#12AB34"), timeout=5,
                                          what="the captured swatch")


if __name__ == "__main__":
    unittest.main()
