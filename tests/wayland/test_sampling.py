"""The live and the captured colour follow the real screen of a Wayland session, read through
the portal's screen cast, under the pointer that mutter moves."""

import unittest

from desktop import Desktop, pattern_colour, wait_for
from picker import EDIT1, PANEL2, PANEL4, Picker, rgb

DARK = "#203040"


class SamplingTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        # The dialog is found on a dark screen.
        self.desktop.solid(DARK)
        self.picker = Picker(self.desktop)
        self.picker.start()
        self.picker.answer_dialog(accept=True)
        self.picker.wait_until_sampling()

    def test_live_readout_shows_the_pixel_under_the_pointer(self):
        d, p = self.desktop, self.picker
        width, height = d.screen_size()
        # Each pixel of the pattern has a colour of its own: a readout one pixel off, or from
        # a scaled or shifted frame, shows another colour.
        d.show_pattern()
        for x, y in [(300, 200), (0, 0), (width - 1, height - 1), (1517, 83), (64, 1000)]:
            with self.subTest(at=(x, y)):
                p.move(x, y)
                p.wait_for_control_colour(PANEL4, pattern_colour(x, y), timeout=5,
                                          what=f"the live swatch for {(x, y)}")

    def test_colour_under_resting_pointer_is_captured_after_the_delay(self):
        d, p = self.desktop, self.picker
        d.solid("12AB34")
        p.move(100, 101)
        p.wait_for_control_colour(PANEL4, rgb("#12AB34"), timeout=5, what="the live swatch")
        # The default delay is two seconds after the pointer came to rest.
        self.assertNotEqual(p.control_colours(PANEL2), {rgb("#12AB34")}, "captured at once")
        p.wait_for_control_colour(PANEL2, rgb("#12AB34"), what="the captured swatch")

        # The screen changes under the resting pointer: the frames come, the readout waits for
        # a move.
        d.solid("C80C05")
        frame = d.screen.frame()
        self.assertEqual(frame.colours(p.client_rect(PANEL4, inset=3)), {rgb("#12AB34")})
        p.move(120, 100)
        p.wait_for_control_colour(PANEL4, rgb("#C80C05"), timeout=5, what="the live swatch")
        self.assertEqual(p.control_colours(PANEL2), {rgb("#12AB34")})
        p.wait_for_control_colour(PANEL2, rgb("#C80C05"), what="the second capture")

    def test_the_screen_cast_stops_while_sampling_pauses(self):
        d, p = self.desktop, self.picker
        self.assertEqual(p.stream_states(), ("running", "running"))
        # Entering the field pauses sampling: the compositor's node feeds nobody and records
        # nothing, whatever changes on the screen.
        p.click(EDIT1)
        wait_for(lambda: "running" not in p.stream_states(), 10,
                 what=lambda: f"the stream to stop, {p.stream_states()}")
        d.solid("C80C05")
        # A move over the window resumes it, with a frame of the screen as it is now.
        p.move_over_free_surface()
        wait_for(lambda: p.stream_states() == ("running", "running"), 10,
                 what=lambda: f"the stream to run again, {p.stream_states()}")
        p.move(300, 301)
        p.wait_for_control_colour(PANEL4, rgb("#C80C05"), timeout=5,
                                  what="the live swatch after the resume")


if __name__ == "__main__":
    unittest.main()
