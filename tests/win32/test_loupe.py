"""The loupe and the pick session of vermandol.exe under wine, read back from the screen as a
user sees them. Run by scripts/wine-ctest, on its display and in its prefix: no window manager,
wine places its windows and gives the keyboard focus itself. The root window is painted so that
each pixel tells its position (harness.pattern_colour).

Wine hears of the pointer only over its own windows: the loupe follows the pointer over the root
at the tick, and a click there never reaches the session (the toolkit's own tests take it through
the system's input queue instead)."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import Session, client_geometry, settings_bytes  # noqa: E402
from waits import wait_for, wait_stable  # noqa: E402



def root_size():
    out = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True, timeout=10,
                         check=True).stdout
    return tuple(int(re.search(rf"^\s*{name}:\s+(\d+)$", out, re.M)[1])
                 for name in ("Width", "Height"))


class WineSession(Session):
    """vermandol.exe from a private folder, on the display and in the prefix given."""

    def __init__(self, add_cleanup):
        super().__init__(add_cleanup, screen=root_size())
        self.probe = os.environ["VERMANDOL_PROBE"]

    def _start_display(self, resources):
        """The display of scripts/wine-ctest, which the environment names."""

    def _copy(self):
        copy = os.path.join(self.folder, "vermandol.exe")
        if not os.path.exists(copy):
            with open(self.executable, "rb") as source, open(copy, "wb") as target:
                target.write(source.read())
        return copy

    def start(self):
        self.program = self.spawn(["wine", self._copy()], cwd=self.folder)
        self.window = wait_for(self._find_window, what="the picker's window")
        _, _, width, height = wait_stable(lambda: client_geometry(self.run, self.window),
                                          what="the window to settle after the start")
        # Without a window manager wine draws the frame inside the X window: the client area
        # is where Windows has it.
        x, y = (int(v) for v in self.run(["wine", self.probe, "origin"], timeout=60).split())
        self.client = (x, y, width, height)
        return self.window

    def client_geometry(self):
        return self.client

    def command(self, *args):
        process = subprocess.Popen(["wine", self._copy(), *args], cwd=self.folder, env=self.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, start_new_session=True)
        self.add_cleanup(end, process)
        return process

    def close_window(self):
        """As the window's close button does."""
        self.run(["wine", self.probe, "close"], timeout=60)
        self.program.wait(30)
        self.window = None

    def move_mouse(self, x, y):
        # xdotool's --sync would wait for ever on a move to where the pointer already is.
        if self.pointer() != (x, y):
            super().move_mouse(x, y)

    def pointer(self):
        match = re.match(r"x:(\d+) y:(\d+) ", self.run(["xdotool", "getmouselocation"]))
        return int(match[1]), int(match[2])


def end(process):
    if process.poll() is None:
        process.kill()
        process.communicate()


class WineLoupeTest(unittest.TestCase):
    def session(self):
        s = WineSession(self.addCleanup)
        s.paint_root_pattern()
        return s

    def test_beside_the_pointer_on_its_monitor_and_magnified_exactly(self):
        s = self.session()
        width, height = s.screen_size
        program = s.start_pick()
        # The loupe goes to the corner of the pointer that keeps it on the monitor, and its square
        # holds no pixel of its own: placed where it does not cover what is read.
        for pointer, right, below in [((300, 200), True, True), ((width - 30, 30), False, True),
                                      ((30, height - 30), True, False),
                                      ((width - 30, height - 30), False, False)]:
            with self.subTest(pointer=pointer):
                rect = s.loupe_beside(pointer)
                left, top, loupe_width, loupe_height = rect
                self.assertTrue(0 <= left and left + loupe_width <= width and 0 <= top
                                and top + loupe_height <= height, rect)
                self.assertEqual((left > pointer[0], top > pointer[1]), (right, below), rect)
                self.assertEqual(s.loupe_faults(pointer, rect, 1), [])
        s.key("Escape")
        self.assertEqual(program.communicate(timeout=30), (b"", b""))
        self.assertEqual(program.returncode, 1)

    def test_the_keys_of_a_pick_session(self):
        s = self.session()
        for keys, pointer, status, picked in [
            (["Right", "Return"], (301, 200), 0, "45,200,16\n"),
            (["shift+Down", "space"], (300, 210), 0, "44,210,16\n"),
            (["Left", "shift+Up", "KP_Enter"], (299, 190), 0, "43,190,16\n"),
            (["Right", "Escape"], (301, 200), 1, ""),
        ]:
            with self.subTest(keys=keys):
                s.move_mouse(300, 200)
                program = s.start_pick("--format=rgb")
                s.loupe_beside((300, 200))
                for key in keys:
                    s.key(key)
                out, err = program.communicate(timeout=30)
                self.assertEqual((program.returncode, out.decode(), err), (status, picked, b""))
                # The arrows moved the pointer itself.
                self.assertEqual(s.pointer(), pointer)

    def test_plus_and_minus_zoom_and_the_zoom_is_kept(self):
        s = self.session()
        s.move_mouse(300, 200)
        program = s.start_pick()
        # Each step of zoom shows the square with another number of cells, and another size.
        sizes = [s.loupe_beside((300, 200))[2:]]
        for key in ("KP_Add", "plus", "minus"):
            with self.subTest(key=key):
                s.key(key)
                rect = wait_for(lambda: (r := s.loupe_rect()) and r[2:] != sizes[-1] and r,
                                timeout=10, what=f"the loupe to change its size after {key}")
                sizes.append(rect[2:])
        # 8, 9, 10 and back to 9.
        self.assertEqual(sizes[1], sizes[3])
        s.key("Escape")
        program.communicate(timeout=30)
        self.assertEqual(s.read_settings().split(b"\r\n")[5], b"9")

    def test_f2_shows_and_hides_it_and_line_5_keeps_the_choice(self):
        s = self.session()
        s.start()
        for shown in (True, False):
            with self.subTest(shown=shown):
                s.move_over_free_surface()
                s.key("F2")
                if shown:
                    s.loupe_beside((200, 150))
                else:
                    s.move_mouse(200, 150)
                    wait_stable(s.loupe_rect, period=0.5, what="the loupe to stay hidden")
                    self.assertIsNone(s.loupe_rect())
                line5 = s.read_settings().split(b"\r\n")[4]
                self.assertEqual(line5, b"loupe" if shown else b"")
        s.close_window()
        s.write_settings(settings_bytes("2000", "maxi", "clair", "0", "loupe"))
        s.start()
        s.move_over_free_surface()
        s.loupe_beside((200, 150))
        s.close_window()
        self.assertEqual(s.read_settings().split(b"\r\n")[4], b"loupe")


if __name__ == "__main__":
    if not os.environ.get("DISPLAY") or not os.environ.get("WINEPREFIX"):
        # A missing tool skips the test, except under CI, where the install step is at fault.
        print("FAIL" if os.environ.get("CI") == "true" else "SKIP",
              ": no display or wine prefix (run through scripts/wine-ctest)", sep="")
        sys.exit(1 if os.environ.get("CI") == "true" else 77)
    unittest.main()
