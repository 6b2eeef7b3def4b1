"""The display the program starts on: none at all, and a display of two X screens."""

import os
import subprocess
import unittest

from harness import PANEL4, SessionTest, rgb, wait_for

# Far left of the window, which stands in the middle of screen 0.
REST = (100, 100)


def free_display_number():
    """A display number that no X server on this machine answers."""
    number = 4242
    while (os.path.exists(f"/tmp/.X11-unix/X{number}")
           or os.path.exists(f"/tmp/.X{number}-lock")):
        number += 1
    return number


class NoDisplayTest(unittest.TestCase):
    def test_a_missing_display_is_reported_before_the_gui_starts(self):
        free = free_display_number()
        cases = [
            ("DISPLAY unset", {}, "la variable DISPLAY est vide"),
            ("DISPLAY unset, X11 asked for", {"QT_QPA_PLATFORM": "xcb"},
             "la variable DISPLAY est vide"),
            # Qt starts on X11 in an X11 session, a nested Wayland compositor or not.
            ("DISPLAY unset, X11 session beside a Wayland display",
             {"XDG_SESSION_TYPE": "x11", "WAYLAND_DISPLAY": "wayland-9"},
             "la variable DISPLAY est vide"),
            ("no server behind DISPLAY", {"DISPLAY": f":{free}"},
             f"impossible de se connecter à l'affichage X11 « :{free} »"),
        ]
        for name, variables, message in cases:
            with self.subTest(name):
                env = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                                      "QT_QPA_PLATFORM")}
                env.update(variables)
                result = subprocess.run([os.environ["VERMANDOL_EXE"]], env=env,
                                        stdin=subprocess.DEVNULL, capture_output=True,
                                        timeout=30)
                stderr = result.stderr.decode("utf-8")
                self.assertEqual(result.returncode, 1, stderr)
                self.assertIn(message, stderr)
                self.assertEqual(result.stdout, b"")


class TwoScreensTest(SessionTest):
    def boxes(self, s):
        """The program's message boxes on screen: titled with the application's title."""
        return s.run(["xdotool", "search", "--onlyvisible", "--name", "^Vermandol$"],
                     check=False).split()

    @staticmethod
    def move_on_screen(s, screen, x, y):
        # Without --sync: xdotool waits for a move on the screen it started from.
        s.run(["xdotool", "mousemove", "--screen", str(screen), str(x), str(y)])

    def test_the_readout_goes_on_while_the_box_of_an_unreadable_cursor_is_open(self):
        s = self.session(more_screens=["640x480x24"])
        s.paint_root("#12AB34")
        s.start()
        s.move_over_free_surface()
        # On the other screen the pointer's position cannot be read from the program's screen.
        self.move_on_screen(s, 1, 100, 100)
        box = wait_for(lambda: self.boxes(s), what="the error box")
        # The same failure at every tick while the box is open: still one box.
        self.assertEqual(len(box), 1)

        # Back on the program's screen, the live readout follows the pointer with the box open.
        self.move_on_screen(s, 0, *REST)
        s.wait_for_control_colour(PANEL4, rgb("#12AB34"), timeout=5, what="the live swatch")
        s.paint_root("#C80C05")
        self.move_on_screen(s, 0, REST[0] + 20, REST[1])
        s.wait_for_control_colour(PANEL4, rgb("#C80C05"), timeout=5, what="the live swatch")
        self.assertEqual(self.boxes(s), box)


if __name__ == "__main__":
    unittest.main()
