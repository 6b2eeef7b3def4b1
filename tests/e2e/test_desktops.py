"""The window on desktops unlike the plain one: scaled, with several monitors, maximized."""

import os
import unittest

from harness import PANEL4, PANEL_MINI, Session, SessionTest, device, wait_for, wait_stable

# Label1, where every tick writes the cursor position (client coordinates, wide enough for the
# longest position text).
POSITION_LABEL = (35, 147, 150, 18)
# The layout's size before the window's width is fixed, by which the window is centred.
LAYOUT_SIZE = (300, 374)
# The full view's outer size and the compact view's height at 96 dpi.
FULL_SIZE = (296, 330)
COMPACT_HEIGHT = 148
# Two colours in a one-pixel checkerboard over the root: a pixel read one off shows the other.
CHECKER = ("#12AB34", "#C80C05")


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


class Desktop:
    """A session driven in device pixels, whatever the desktop's scale."""

    def __init__(self, test, **options):
        self.s = Session(test.addCleanup, **options)
        self.test = test

    def start_on_checker(self):
        bitmap = os.path.join(self.s.folder, "checker.xbm")
        with open(bitmap, "w") as f:
            f.write("#define c_width 8\n#define c_height 2\n"
                    "static unsigned char c_bits[] = {\n0x55,0xaa};\n")
        self.s.paint_root_bitmap(bitmap, *CHECKER)
        self.s.start()
        return self.s.outer_rect()

    def position_label(self):
        rect = self.s.client_rect(POSITION_LABEL)
        return self.s.region(rect).rows

    def live_colour(self):
        rect = self.s.client_rect(PANEL4, inset=3)
        colours = self.s.region(rect).colours(rect)
        return colours.pop() if len(colours) == 1 else None

    def rests_outside_on(self, x, y):
        """The live swatch shows exactly the pixel under the cursor."""
        expected = self.s.region((x, y, 1, 1)).pixel(x, y)
        self.s.move_mouse(x, y)
        wait_for(lambda: self.live_colour() == expected, timeout=5,
                 what=lambda: f"the live swatch to show {expected} of {x},{y}, "
                              f"not {self.live_colour()}")

    def rests_over_window_on(self, x, y):
        """A tick with the cursor there shows its position and samples nothing."""
        before_label, before_colour = self.position_label(), self.live_colour()
        self.s.move_mouse(x, y)
        wait_for(lambda: self.position_label() != before_label, timeout=5,
                 what=f"a tick with the cursor at {x},{y}")
        self.test.assertEqual(self.live_colour(), before_colour,
                              f"sampled with the cursor over the window at {x},{y}")

    def check_edges(self):
        """Every edge and corner of the outer rectangle counts as over the window, and the
        pixel just beyond each edge is sampled exactly."""
        self.s.move_over_free_surface()  # which starts the sampling
        left, top, width, height = self.s.outer_rect()
        right, bottom = left + width - 1, top + height - 1
        middle_x, middle_y = left + width // 2, top + height // 2
        outside = [(left - 1, middle_y), (right + 1, middle_y), (middle_x, top - 1),
                   (middle_x, bottom + 1), (right + 1, bottom + 1)]
        inside = [(left, top), (right, top), (left, bottom), (right, bottom), (left, middle_y),
                  (right, middle_y), (middle_x, top), (middle_x, bottom), (middle_x, top + 8)]
        for x, y in outside:
            with self.test.subTest(outside=(x, y)):
                self.rests_outside_on(x, y)
        for x, y in inside:
            with self.test.subTest(inside=(x, y)):
                self.rests_over_window_on(x, y)


class ScaledDesktopTest(SessionTest):
    """A 3840 x 2160 screen whose desktop scales everything, by each of its settings."""

    CASES = [("Xft.dpi 192", 2, dict(resources="Xft.dpi: 192\n")),
             ("QT_SCALE_FACTOR 2", 2, dict(env={"QT_SCALE_FACTOR": "2"})),
             ("QT_SCREEN_SCALE_FACTORS 1.5", 1.5, dict(env={"QT_SCREEN_SCALE_FACTORS": "1.5"}))]

    def test_window_is_stretched_centred_and_counts_in_screen_pixels(self):
        for name, scale, options in self.CASES:
            with self.subTest(name):
                d = Desktop(self, screen=(3840, 2160), scale=scale, **options)
                left, top, width, height = d.start_on_checker()
                s = d.s
                # Centred by the rule of 96 dpi, in device pixels, with the layout's size scaled.
                self.assertEqual((left, top),
                                 ((3840 - device(LAYOUT_SIZE[0], scale)) // 2,
                                  (2160 - device(LAYOUT_SIZE[1], scale)) // 2))
                # Scaled exactly, a frame of odd height included.
                self.assertEqual((width, height), tuple(device(v, scale) for v in FULL_SIZE))
                self.assertIn("3840 x 2160", s.caption()["_NET_WM_NAME"])
                # The cursor starts in the middle of the screen, inside the window.
                self.assertRegex(s.run(["xdotool", "getmouselocation"]), r"^x:1920 y:1080 ")
                d.check_edges()


class MonitorsTest(SessionTest):
    """RandR monitors with the primary one away from the screen's origin."""

    CASES = [
        # Right of another monitor.
        ("right", (2048, 768), ["one 1024/270x768/200+0+0", "*two 1024/270x768/200+1024+0"]),
        # Below and right of another one, its right and bottom edges inside the screen.
        ("inside", (3072, 2304),
         ["one 1024/270x768/200+0+0", "*two 1024/270x768/200+1024+768"]),
    ]

    def test_window_starts_on_the_primary_monitor_and_a_view_switch_keeps_it_there(self):
        for name, screen, monitors in self.CASES:
            with self.subTest(name):
                s = Session(self.addCleanup, screen=screen)
                # The first monitor takes Xvfb's one output, whose own monitor would otherwise
                # stay listed over the whole screen, as no real desktop lists one.
                for monitor, output in zip(monitors, ("screen", "none")):
                    s.run(["xrandr", "--setmonitor", *monitor.split(), output])
                s.start()
                ox, oy = (int(v) for v in monitors[1].split("+")[1:])
                left, top, width, height = wait_stable(s.outer_rect, what="the window to settle")
                self.assertEqual((left, top), (ox + (1024 - LAYOUT_SIZE[0]) // 2,
                                               oy + (768 - LAYOUT_SIZE[1]) // 2))
                self.assertRegex(s.run(["xdotool", "getmouselocation"]),
                                 rf"^x:{ox + 512} y:{oy + 384} ")
                self.assertIn("1024 x 768", s.caption()["_NET_WM_NAME"])

                # Past the primary monitor's right and bottom edges; the switch to the compact
                # view brings both edges back, with the full view's size.
                s.run(["wmctrl", "-i", "-r", s.window, "-e",
                       f"0,{ox + 1024 - width + 100},{oy + 768 - height + 50},-1,-1"])
                moved = wait_stable(s.outer_rect, what="the window to move past the edges")
                self.assertGreater(moved[0] + width, ox + 1024, moved)
                self.assertGreater(moved[1] + height, oy + 768, moved)
                s.click(PANEL_MINI)
                wait_for(lambda: s.outer_rect()[:2] == (ox + 1024 - width, oy + 768 - height),
                         what=lambda: f"the window back inside, at {s.outer_rect()}")


class EdgesTest(SessionTest):
    def test_the_whole_frame_is_over_the_window_under_openbox(self):
        d = Desktop(self)
        d.start_on_checker()
        # openbox draws a title bar and a bottom handle that a Windows frame has not.
        _, right, top, bottom = d.s.frame_extents()
        self.assertGreater(top, 0)
        self.assertGreater(bottom, 0)
        d.check_edges()


class MaximizeTest(SessionTest):
    def test_a_maximize_is_honoured_whole_and_a_restore_brings_back_the_window(self):
        s = Session(self.addCleanup)
        s.start()
        normal = wait_stable(s.outer_rect, what="the window to settle after the start")

        def state():
            maximized = "_NET_WM_STATE_MAXIMIZED_HORZ" in s.run(
                ["xprop", "-id", s.window, "_NET_WM_STATE"])
            return maximized, s.outer_rect()

        def expect_maximized(how):
            maximized, (left, top, width, height) = wait_stable(state, what=how)
            self.assertTrue(maximized, how)
            self.assertEqual((left, top, width, height), (0, 0, 1024, 768), how)

        def expect_normal(how):
            self.assertEqual(wait_stable(state, what=how), (False, normal), how)

        for attempt in range(3):
            s.run(["wmctrl", "-i", "-r", s.window, "-b", "add,maximized_vert,maximized_horz"])
            expect_maximized(f"maximize {attempt}")
            s.run(["wmctrl", "-i", "-r", s.window, "-b", "remove,maximized_vert,maximized_horz"])
            expect_normal(f"restore {attempt}")

        # A double click on the title bar toggles it as well.
        for how in ("maximize by the title", "restore by the title"):
            _, _, title, _ = s.frame_extents()
            x, y, _, _ = s.outer_rect()
            s.move_mouse(x + 40, y + title // 2)
            s.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"])
            if how.startswith("maximize"):
                expect_maximized(how)
            else:
                expect_normal(how)

        # The compact view chosen while maximized is the window's once it is restored.
        s.run(["wmctrl", "-i", "-r", s.window, "-b", "add,maximized_vert,maximized_horz"])
        expect_maximized("maximize before the switch")
        s.click(PANEL_MINI)
        expect_maximized("the switch while maximized")
        s.run(["wmctrl", "-i", "-r", s.window, "-b", "remove,maximized_vert,maximized_horz"])
        left, top, width, _ = normal
        self.assertEqual(wait_stable(state, what="the restore"),
                         (False, (left, top, width, COMPACT_HEIGHT)))


if __name__ == "__main__":
    unittest.main()
