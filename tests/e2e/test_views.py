"""The compact view, switched to with the focus in a control that it hides."""

import unittest

from harness import EDIT3, PANEL2, PANEL4, PANEL_MINI, PANEL_RVB, SessionTest, rgb, wait_for

COMBOBOX1 = (208, 264, 65, 22)
COMPACT_HEIGHT = 148
# Far left of the window, which stands in the middle of the screen.
REST = (100, 100)


class CompactViewTest(SessionTest):
    def test_hiding_the_focused_control_leaves_the_captured_colour_and_sampling_alone(self):
        def focus_delay_field(s):
            s.click(EDIT3)

        def focus_list(s):
            # A click opens the list; Escape closes it and leaves the focus on it.
            s.click(COMBOBOX1)
            s.key("Escape")

        for name, focus in (("Edit3", focus_delay_field), ("ComboBox1", focus_list)):
            with self.subTest(name):
                s = self.session()
                s.paint_root("#12AB34")
                s.start()
                s.move_over_free_surface()
                s.move_mouse(*REST)
                s.wait_for_control_colour(PANEL2, rgb("#12AB34"), what="the captured swatch")

                focus(s)
                s.click(PANEL_MINI)
                wait_for(lambda: s.outer_size()[1] == COMPACT_HEIGHT, what="the compact view")
                # Edit1 still holds the capture: the copy gives it.
                s.click(PANEL_RVB)
                s.wait_for_clipboard(b" 18,171, 52")
                # And sampling still runs.
                s.paint_root("#C80C05")
                s.move_mouse(REST[0] + 20, REST[1])
                s.wait_for_control_colour(PANEL4, rgb("#C80C05"), timeout=5,
                                          what="the live swatch")


if __name__ == "__main__":
    unittest.main()
