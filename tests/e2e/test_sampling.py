"""The live and the captured swatch follow the real screen under the real cursor."""

import unittest

from harness import PANEL2, PANEL4, SessionTest, rgb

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


if __name__ == "__main__":
    unittest.main()
