"""Typed and captured colours reach the real clipboard, read by another program."""

import unittest

from harness import (EDIT1, EDIT2, PANEL2, PANEL_HEXA, PANEL_HEXA_N, PANEL_HEXA_PV, PANEL_RVB,
                     SessionTest, rgb)


class ClipboardTest(SessionTest):
    def copy(self, s, command, expected):
        """Clicks a copy command and awaits the text on the clipboard, which held another."""
        s.set_clipboard(b"not yet copied")
        s.click(command)
        s.wait_for_clipboard(expected)

    def test_typed_colours_are_copied(self):
        s = self.session()
        s.start()
        s.click(EDIT1)
        # Full stops become commas as they are typed.
        s.type_text("12.5.200")
        s.key("Return")
        s.wait_for_control_colour(PANEL2, (12, 5, 200), timeout=5, what="the typed colour")
        # The decimal field keeps the text as typed; the other field gets the notation.
        self.copy(s, PANEL_RVB, b"12,5,200")
        self.copy(s, PANEL_HEXA, b"#0C05C8")
        self.copy(s, PANEL_HEXA_PV, b"#0C05C8;")
        self.copy(s, PANEL_HEXA_N, b"0C05C8")

        s.click(EDIT2)
        # Entering the field leaves "#" in it; letters are upper-cased as they are typed.
        s.type_text("ff8000")
        s.key("KP_Enter")
        s.wait_for_control_colour(PANEL2, rgb("#FF8000"), timeout=5, what="the typed colour")
        self.copy(s, PANEL_HEXA, b"#FF8000")
        self.copy(s, PANEL_RVB, b"255,128,  0")

    def test_captured_colour_is_copied_in_four_notations(self):
        s = self.session()
        s.paint_root("#0C05C8")
        s.start()
        s.move_over_free_surface()
        s.move_mouse(100, 100)
        s.wait_for_control_colour(PANEL2, rgb("#0C05C8"), what="the capture")
        self.copy(s, PANEL_RVB, b" 12,  5,200")
        self.copy(s, PANEL_HEXA, b"#0C05C8")
        self.copy(s, PANEL_HEXA_PV, b"#0C05C8;")
        self.copy(s, PANEL_HEXA_N, b"0C05C8")


if __name__ == "__main__":
    unittest.main()
