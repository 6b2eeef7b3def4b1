"""The loupe in a GNOME Wayland session, drawn from the screen cast's pixels, and a pick session
steered by the keys of the picker's window, which Wayland gives it while it has the focus."""

import os
import subprocess
import unittest

from desktop import Desktop, pattern_colour
from picker import FREE_SURFACE, Picker
from harness import loupe_faults
from waits import wait_for, wait_stable

DARK = "#203040"
POINTER = (500, 400)


class LoupeTest(unittest.TestCase):
    def test_the_same_loupe_and_the_window_keys_of_a_session(self):
        d = Desktop()
        self.addCleanup(d.close)
        d.solid(DARK)
        p = Picker(d)
        # No rest captures: the keys do.
        with open(os.path.join(p.folder, "vermandol.ini"), "wb") as f:
            f.write(b"60000\r\n")
        pick = subprocess.Popen([p.executable, "--pick", "--loupe", "--format=rgb"],
                                cwd=p.folder, env=d.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(lambda: pick.poll() is None and pick.kill())
        p.process = pick
        p.window = wait_for(p._find_window, 20, what="the picker's window")
        p.answer_dialog(accept=True)
        d.show_pattern()
        # The window takes the keyboard focus; the first buffers of a stream may carry no
        # pointer position until the pointer moves.
        p.click(FREE_SURFACE)
        for x in (POINTER[0] + 2, POINTER[0] + 1, POINTER[0]):
            p.move(x, POINTER[1])

        def beside():
            rect = p.loupe_rect()
            return rect if rect and rect[0] > POINTER[0] + 7 else None

        wait_for(beside, 15, what=lambda: f"the loupe beside the pointer: {p.loupe_rect()}")
        rect = wait_stable(p.loupe_rect, period=0.3, what="the loupe to settle")
        faults = []

        def shown(frame):
            faults[:] = loupe_faults(frame.pixel, rect, POINTER, 1)
            return not faults

        try:
            d.screen.wait_for(shown, 5, what="the loupe to show the stream's square")
        except AssertionError as failure:
            raise AssertionError(f"{failure}: {'; '.join(faults[:5])}") from None
        # Wayland moves no pointer: the sampled point moves within the loupe, away from it.
        p.key("Right")
        p.key("Shift_L", "Down")
        p.key("Return")
        out, err = pick.communicate(timeout=20)
        picked = pattern_colour(POINTER[0] + 1, POINTER[1] + 10)
        self.assertEqual((pick.returncode, out.decode(), err.decode()),
                         (0, "%d,%d,%d\n" % picked, ""))


if __name__ == "__main__":
    unittest.main()
