"""The window at the factor of the monitor it stands on: the stored view over restarts, and
monitors of different factors side by side."""

import unittest

from harness import (PANEL_HEXA_N, PANEL_MINI, Session, SessionTest, device, settings_bytes,
                     wait_for, wait_stable)
from xwatch import MapWatcher

LAYOUT_SIZE = (300, 374)
WIDTH, FULL_HEIGHT, COMPACT_HEIGHT = 296, 330, 148
# The left and the right half of the view switch.
MINI_HALVES = ((PANEL_MINI[0], PANEL_MINI[1], PANEL_MINI[2] // 2, PANEL_MINI[3]),
               (PANEL_MINI[0] + PANEL_MINI[2] // 2, PANEL_MINI[1], PANEL_MINI[2] // 2,
                PANEL_MINI[3]))
# The command panels' background in the light scheme.
PANEL_BACKGROUND = (210, 210, 210)


class CompactRoundTripTest(SessionTest):
    """Start compact, switch, close, start again: the view and its size survive each step."""

    def test_the_view_and_its_exact_size_survive_restarts(self):
        for factor in (1, 1.5, 2):
            with self.subTest(factor=factor):
                s = Session(self.addCleanup, screen=(3840, 2160), scale=factor,
                            env={"QT_SCALE_FACTOR": str(factor)})
                width = device(WIDTH, factor)

                def size_is(height, how):
                    expected = (width, device(height, factor))
                    wait_for(lambda: s.outer_size() == expected,
                             what=lambda: f"{how}: {expected}, have {s.outer_size()}")

                def switch(height, how):
                    before = wait_stable(s.outer_rect, what="the window before the switch")
                    s.move_mouse(0, 0)
                    s.click(PANEL_MINI)
                    size_is(height, how)
                    # The switch changes the height alone: the window does not move a pixel.
                    self.assertEqual(wait_stable(s.outer_rect)[:2], before[:2], how)

                s.write_settings(settings_bytes("2000", "mini"))
                s.start()
                size_is(COMPACT_HEIGHT, "started compact")
                switch(FULL_HEIGHT, "switched to the full view")
                s.close_window()
                self.assertEqual(s.read_settings().split(b"\r\n")[1], b"maxi")
                s.start()
                size_is(FULL_HEIGHT, "started full")
                switch(COMPACT_HEIGHT, "switched to the compact view")
                s.close_window()
                self.assertEqual(s.read_settings().split(b"\r\n")[1], b"mini")
                s.start()
                size_is(COMPACT_HEIGHT, "started compact again")


class ResiduesTest(SessionTest):
    """The window at places of every residue of a fractional factor (a device pixel of the form
    3k + 1 at 1.5 has no place of Qt's own pixels): it starts where the rounding rule puts it on
    monitors whose sizes differ by one and two pixels, and the view switches at each place
    without moving it by a pixel, all the way from the switch to the next, as another client sees
    every configure of the frame. With openbox's title font and one of 20 points: the outer
    rectangle is the same, whatever the frame takes of it."""

    # Each factor at one title bar height, 1.5 at both.
    CASES = ((1.25, None), (1.5, None), (1.5, 20), (1.75, 20))
    # The residues of a place at a factor: of the device pixels its own pixels fall on.
    RESIDUES = {1.25: 5, 1.5: 3, 1.75: 7}

    def test_starts_by_the_rule_and_switches_in_place_at_every_residue(self):
        for factor, title_font_size in self.CASES:
            with self.subTest(factor=factor, title_font_size=title_font_size):
                s = Session(self.addCleanup, screen=(3840, 2160), scale=factor,
                            env={"QT_SCALE_FACTOR": str(factor)},
                            title_font_size=title_font_size)
                watcher = MapWatcher(s.env["DISPLAY"])
                self.addCleanup(watcher.stop)
                full = (device(WIDTH, factor), device(FULL_HEIGHT, factor))
                compact = (full[0], device(COMPACT_HEIGHT, factor))
                for extra in (0, 1, 2):
                    width, height = 1920 + extra, 1080 + extra
                    if extra:
                        s.run(["xrandr", "--delmonitor", "one"])
                    s.run(["xrandr", "--setmonitor", "*one", f"{width}/508x{height}/286+0+0",
                           "screen"])
                    s.start()  # which waits until the window is at rest
                    self.assertEqual(s.outer_rect(),
                                     ((width - device(LAYOUT_SIZE[0], factor)) // 2,
                                      (height - device(LAYOUT_SIZE[1], factor)) // 2, *full),
                                     f"started on a {width} x {height} monitor")
                    if extra < 2:
                        s.close_window()

                def outers():
                    life = watcher.window(s.window)
                    return life.outers if life else []

                views = [compact, full]
                for residue in range(self.RESIDUES[factor]):
                    # Well inside the monitor: the switch brings back no edge.
                    x, y = 301 + residue, 201 + 2 * residue
                    s.run(["xdotool", "windowmove", s.window, str(x), str(y)])
                    place = wait_stable(s.outer_rect, period=0.5, what=f"moved to {x},{y}")
                    seen = len(outers())
                    for switch in range(4):
                        s.move_mouse(0, 0)
                        # Each click on another half of the switch: two clicks on one spot
                        # within a double click's time make a double click.
                        s.click(MINI_HALVES[switch % 2])
                        expected = views[switch % 2]
                        wait_for(lambda: s.outer_size() == expected,
                                 what=lambda: f"{expected} at {x},{y}, have {s.outer_size()}")
                    rest = wait_stable(s.outer_rect, period=0.5, what="after the switches")
                    wait_for(lambda: outers()[-1:] == [rest], timeout=5,
                             what="the watcher to see the window at rest")
                    self.assertEqual({outer[:2] for outer in outers()[seen:]}, {place[:2]},
                                     f"every switch at {place[:2]}")
                    self.assertEqual(rest, (*place[:2], *full))


class MixedFactorsTest(SessionTest):
    """A 1024 x 768 monitor at 1 and a 2048 x 1536 one at 2 right of it, either of them the
    primary one; the factors go by monitor name."""

    MONITORS = {"one": ("1024/270x768/200+0+0", (0, 0, 1024, 768), 1),
                "two": ("2048/540x1536/400+1024+0", (1024, 0, 2048, 1536), 2)}

    def desktop(self, primary):
        s = Session(self.addCleanup, screen=(3072, 1536),
                    env={"QT_SCREEN_SCALE_FACTORS": "one=1;two=2"})
        # Monitor one takes Xvfb's output, whose own monitor would otherwise stay listed over
        # the whole screen.
        for name, (geometry, _, _) in self.MONITORS.items():
            s.run(["xrandr", "--setmonitor", ("*" if name == primary else "") + name, geometry,
                   "screen" if name == "one" else "none"])
        return s

    def expect_laid_out(self, s, monitor, height, how):
        """The window at the factor of `monitor` as a whole: its size and its controls."""
        _, _, factor = self.MONITORS[monitor]
        s.scale = factor
        expected = (device(WIDTH, factor), device(height, factor))
        wait_for(lambda: s.outer_size() == expected,
                 what=lambda: f"{how}: {expected}, have {s.outer_size()}")
        # The rightmost command stands where the factor puts it.
        wait_for(lambda: PANEL_BACKGROUND in s.control_colours(PANEL_HEXA_N), timeout=5,
                 what=f"{how}: the rightmost command where the factor puts it")

    def test_start_centres_on_the_primary_monitor_at_its_factor(self):
        for primary in ("two", "one"):
            with self.subTest(primary=primary):
                s = self.desktop(primary)
                s.start()
                _, (mx, my, mw, mh), factor = self.MONITORS[primary]
                self.expect_laid_out(s, primary, FULL_HEIGHT, "at the start")
                left, top, width, height = wait_stable(s.outer_rect)
                self.assertEqual((left, top),
                                 (mx + (mw - device(LAYOUT_SIZE[0], factor)) // 2,
                                  my + (mh - device(LAYOUT_SIZE[1], factor)) // 2))
                cursor = (mx + mw // 2, my + mh // 2)
                self.assertRegex(s.run(["xdotool", "getmouselocation"]),
                                 rf"^x:{cursor[0]} y:{cursor[1]} ")
                self.assertTrue(left <= cursor[0] < left + width and
                                top <= cursor[1] < top + height, (cursor, left, top))

    def test_a_window_moved_across_takes_the_factor_and_switches_on_its_monitor(self):
        s = self.desktop("one")
        s.start()
        self.expect_laid_out(s, "one", FULL_HEIGHT, "at the start")

        def move_to(x, y):
            s.run(["xdotool", "windowmove", s.window, str(x), str(y)])
            return wait_stable(s.outer_rect, what=f"the window moved to {x},{y}")

        move_to(1500, 300)
        self.expect_laid_out(s, "two", FULL_HEIGHT, "moved onto the monitor at 2")
        # Past that monitor's right and bottom edges: the switch brings both edges back
        # inside it, with the full view's size, instead of onto the primary monitor.
        left, top, width, height = move_to(3072 - 592 + 100, 1536 - 660 + 50)
        self.assertGreater(left + width, 3072)
        s.move_mouse(0, 0)
        s.click(PANEL_MINI)
        self.expect_laid_out(s, "two", COMPACT_HEIGHT, "compact on the monitor at 2")
        self.assertEqual(wait_stable(s.outer_rect)[:2], (3072 - 592, 1536 - 660))

        move_to(100, 100)
        self.expect_laid_out(s, "one", COMPACT_HEIGHT, "moved back onto the monitor at 1")
        s.move_mouse(0, 0)
        s.click(PANEL_MINI)
        self.expect_laid_out(s, "one", FULL_HEIGHT, "full on the monitor at 1")


if __name__ == "__main__":
    unittest.main()
