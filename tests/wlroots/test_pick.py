"""--pick and --at in a headless sway: the overlay on the layer shell, frames from screencopy, on
two outputs at scales 1 and 1.5 painted so that each device pixel tells its place."""

import os
import shutil
import subprocess
import sys
import time
import unittest

from sway_session import SwaySession, device_colour, pattern_colour

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from processes import start_program  # noqa: E402
from waits import wait_for, wait_for_clipboard  # noqa: E402

# Long enough that only a key or a click captures.
NO_REST = 60000


def css(colour):
    return "rgb({} {} {})".format(*colour)


class PickTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sway = SwaySession()
        cls.folder = os.path.join(cls.sway.folder, "picker")
        os.mkdir(cls.folder)
        cls.executable = os.path.join(cls.folder, "vermandol")
        shutil.copy2(os.environ["VERMANDOL_EXE"], cls.executable)

    @classmethod
    def tearDownClass(cls):
        cls.sway.close()

    def delay(self, milliseconds):
        with open(os.path.join(self.folder, "vermandol.ini"), "wb") as f:
            f.write(f"{milliseconds}\r\n".encode())

    def start(self, *args):
        return start_program(self, [self.executable, *args], self.folder, self.sway.env)

    def pick(self, *args):
        """Starts a pick session and returns once its overlay covers the screen."""
        process = self.start("--pick", *args)
        self.sway.wait_until_covered()
        return process

    def finish(self, process, timeout=15):
        out, err = process.communicate(timeout=timeout)
        return process.returncode, out.decode(), err.decode()

    def test_a_rest_captures_the_device_pixel_under_the_pointer_on_either_output(self):
        self.delay(300)
        # Layout points; on the output at 1.5 a layout unit is 1.5 device pixels.
        cases = [((100, 200), pattern_colour(100, 200)),
                 ((1919, 1079), pattern_colour(1919, 1079)),
                 ((1920 + 301, 401), device_colour("HEADLESS-2", 451, 601)),
                 ((1920 + 1279, 719), device_colour("HEADLESS-2", 1918, 1078))]
        for point, colour in cases:
            with self.subTest(point=point):
                process = self.pick("--format=css")
                self.sway.move(*point)
                self.assertEqual(self.finish(process), (0, css(colour) + "\n", ""))

    def test_enter_space_and_a_click_capture_at_once_and_escape_cancels(self):
        self.delay(NO_REST)
        cases = [("Return", (0, css(pattern_colour(640, 360)) + "\n", "")),
                 ("KP_Enter", (0, css(pattern_colour(640, 360)) + "\n", "")),
                 ("space", (0, css(pattern_colour(640, 360)) + "\n", "")),
                 ("click", (0, css(pattern_colour(640, 360)) + "\n", "")),
                 ("Escape", (1, "", ""))]
        for action, result in cases:
            with self.subTest(action=action):
                process = self.pick("--format=css")
                self.sway.move(640, 360)
                if action == "click":
                    self.sway.click()
                else:
                    self.sway.key(action)
                self.assertEqual(self.finish(process), result)

    def test_the_arrows_move_the_sampled_pixel_and_restart_the_rest(self):
        self.delay(NO_REST)
        cases = [((500, 500), ["Right", "Right", "Down", "Shift+Left"], pattern_colour(492, 501)),
                 # On the output at 1.5 the arrows move by device pixels, from (120, 150).
                 ((2000, 100), ["Shift+Right", "Up"], device_colour("HEADLESS-2", 130, 149)),
                 # Kept on the output at its edge.
                 ((0, 0), ["Left", "Up", "Shift+Up"], pattern_colour(0, 0))]
        for point, keys, colour in cases:
            with self.subTest(point=point, keys=keys):
                process = self.pick("--format=css")
                self.sway.move(*point)
                self.sway.key(*keys, "Return")
                self.assertEqual(self.finish(process), (0, css(colour) + "\n", ""))
        # An arrow held down repeats at the compositor's pace (sway: after 600 ms, 25 a second).
        process = self.pick("--format=css")
        self.sway.move(800, 600)
        self.sway.input_command("press Left")
        time.sleep(1.2)
        self.sway.input_command("release Left")
        self.sway.key("Return")
        status, out, _ = self.finish(process)
        held = [x for x in range(780, 800) if out == css(pattern_colour(x, 600)) + "\n"]
        self.assertTrue(status == 0 and held and held[0] < 795, out)
        # A nudge is a move: "nudge, then wait" captures after the rest.
        self.delay(400)
        process = self.pick("--format=css")
        self.sway.move(700, 300)
        self.sway.key("Down")
        self.assertEqual(self.finish(process), (0, css(pattern_colour(700, 301)) + "\n", ""))

    def test_at_reads_one_frame_of_the_output_that_holds_the_point(self):
        self.sway.move(3000, 700)
        cases = [((100, 200), pattern_colour(100, 200)),
                 ((1920, 0), device_colour("HEADLESS-2", 0, 0)),
                 ((1920 + 301, 401), device_colour("HEADLESS-2", 451, 601))]
        for point, colour in cases:
            with self.subTest(point=point):
                process = self.start("--at", "{},{}".format(*point), "--format=css")
                self.assertEqual(self.finish(process), (0, css(colour) + "\n", ""))
        # Below the output at 1.5, which is shorter than the first.
        status, out, err = self.finish(self.start("--at", "2000,800"))
        self.assertEqual((status, out, err),
                         (1, "", "Vermandol : le point (2000,800) n'est sur aucun écran.\n"))

    def test_the_loupe_magnifies_the_pixels_around_the_sampled_one_at_each_scale(self):
        # The loupe on (settings line 5), 8 layout pixels per screen pixel (line 6): 15 cells.
        with open(os.path.join(self.folder, "vermandol.ini"), "wb") as f:
            f.write(f"{NO_REST}\r\nmaxi\r\nclair\r\n0\r\nloupe\r\n8\r\n".encode())
        frame = (0x1E, 0x1E, 0x1E)
        for output, point, pixel, factor in [("HEADLESS-1", (600, 400), (600, 400), 1),
                                             ("HEADLESS-2", (2300, 300), (570, 450), 1.5)]:
            with self.subTest(output=output):
                process = self.pick("--format=css")
                self.sway.move(*point)
                # Beside the pointer, bottom-right, wholly away from the 15 x 15 square.
                cell, line = round(8 * factor), round(factor)
                square = 15 * cell + 14

                def loupe():
                    w, h, at = self.sway.grab(point[0] + 8, point[1] + 8, 200, 260)
                    found = [(x, y) for y in range(h) for x in range(w) if at(x, y) == frame]
                    if not found:
                        return None
                    (x0, y0), (x1, _) = min(found), max(found)
                    # The middle of the centre cell, once it shows the sampled pixel.
                    cx, cy = x0 + (x1 - x0 + 1) // 2, y0 + line + square // 2
                    return at(cx, cy) == device_colour(output, *pixel) and (at, cx, cy)
                at, cx, cy = wait_for(loupe, 10, what="the loupe")
                # Laid out at the output's own scale: cells of 8 x 1.5 device pixels at 1.5.
                for dx, dy in [(1, 0), (0, 1), (-7, -7)]:
                    self.assertEqual(at(cx + dx * (cell + 1), cy + dy * (cell + 1)),
                                     device_colour(output, pixel[0] + dx, pixel[1] + dy))
                self.sway.key("Return")
                self.assertEqual(self.finish(process),
                                 (0, css(device_colour(output, *pixel)) + "\n", ""))

        # The last zoom is kept, also when the session is cancelled.
        process = self.pick()
        self.sway.key("KP_Add", "KP_Add", "KP_Subtract", "Escape")
        self.assertEqual(self.finish(process), (1, "", ""))
        with open(os.path.join(self.folder, "vermandol.ini"), "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[5], b"9")

    def test_a_turned_output_is_read_as_the_layout_shows_it(self):
        self.addCleanup(self.sway.turn, "HEADLESS-2", "normal")
        self.delay(300)
        # At 1.5 a quarter turn makes HEADLESS-2 720 x 1280 in the layout, 1080 x 1920 pixels.
        for transform in ["90", "180", "270", "flipped", "flipped-90", "flipped-270"]:
            with self.subTest(transform=transform):
                self.sway.turn("HEADLESS-2", transform)
                last = ((719, 1279), (1078, 1918)) if "90" in transform or "270" in transform \
                    else ((1279, 719), (1918, 1078))
                for (x, y), pixel in [((101, 7), (151, 10)), last]:
                    process = self.start("--at", f"{1920 + x},{y}", "--format=css")
                    self.assertEqual(self.finish(process),
                                     (0, css(device_colour("HEADLESS-2", *pixel)) + "\n", ""))
                process = self.pick("--format=css")
                self.sway.move(1920 + 301, 601)
                self.assertEqual(self.finish(process),
                                 (0, css(device_colour("HEADLESS-2", 451, 901)) + "\n", ""))

    def test_copy_leaves_the_colour_on_the_clipboard_after_the_end(self):
        self.delay(NO_REST)
        process = self.pick("--copy", "--format=hex-bare")
        self.sway.move(300, 100)
        self.sway.key("Return")
        r, g, b = pattern_colour(300, 100)
        expected = f"{r:02X}{g:02X}{b:02X}"
        self.assertEqual(self.finish(process), (0, expected + "\n", ""))

        def clipboard():
            result = subprocess.run(["wl-paste", "--no-newline"], env=self.sway.env,
                                    capture_output=True, timeout=5)
            return result.stdout
        wait_for_clipboard(clipboard, expected.encode())
        status, out, _ = self.finish(self.start("--at", "10,20", "--copy"))
        self.assertEqual((status, out), (0, "#0A1400\n"))
        wait_for_clipboard(clipboard, b"#0A1400")


if __name__ == "__main__":
    unittest.main()
