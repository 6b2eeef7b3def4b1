"""The copy commands put the captured colour on the session's clipboard."""

import unittest

from desktop import Desktop
from picker import PANEL2, PANEL_HEXA, PANEL_HEXA_N, PANEL_HEXA_PV, PANEL_RVB, Picker, rgb


class ClipboardTest(unittest.TestCase):
    def test_captured_colour_is_copied_in_four_notations(self):
        d = Desktop()
        self.addCleanup(d.close)
        d.solid("#0C05C8")
        p = Picker(d)
        p.start()
        p.answer_dialog(accept=True)
        p.wait_until_sampling()
        p.wait_for_control_colour(PANEL2, rgb("#0C05C8"), what="the capture")
        for command, expected in [(PANEL_RVB, b" 12,  5,200"), (PANEL_HEXA, b"#0C05C8"),
                                  (PANEL_HEXA_PV, b"#0C05C8;"), (PANEL_HEXA_N, b"0C05C8")]:
            with self.subTest(expected=expected):
                p.set_clipboard(b"not yet copied")
                p.click(command)
                p.wait_for_clipboard(expected)


if __name__ == "__main__":
    unittest.main()
