"""The loupe and the pick session on Xvfb, read back from the screen as a user sees them."""

import unittest

from harness import PANEL_MINI, SessionTest, centre, wait_for, wait_stable

# Cells on each side of the square at the default zoom.
SIDE = 15


class LoupeTest(SessionTest):
    def loupe_beside(self, s, pointer):
        """Moves the pointer and waits until the loupe stands still beside it."""
        return s.loupe_beside(pointer, SIDE)

    def check_magnified(self, s, pointer, rect, factor):
        self.assertEqual(s.loupe_faults(pointer, rect, factor, SIDE), [])

    def start_pick(self, s, *args):
        return s.start_pick(*args)

    def test_the_square_magnified_exactly_at_each_corner_of_the_monitor(self):
        s = self.session()
        s.paint_root_pattern()
        self.start_pick(s)
        # The loupe goes to the corner of the pointer that keeps it on the monitor.
        for pointer, right, below in [((300, 200), True, True), ((1000, 30), False, True),
                                      ((30, 740), True, False), ((1000, 740), False, False)]:
            with self.subTest(pointer=pointer):
                rect = self.loupe_beside(s, pointer)
                left, top, width, height = rect
                self.assertTrue(0 <= left and left + width <= 1024 and 0 <= top
                                and top + height <= 768, rect)
                self.assertEqual(left > pointer[0], right, rect)
                self.assertEqual(top > pointer[1], below, rect)
                self.check_magnified(s, pointer, rect, 1)
        # It follows a move, and hides while the pointer is over the picker's window.
        s.move_mouse(*centre(s.client_rect(PANEL_MINI)))
        wait_for(lambda: s.loupe_rect() is None, what="the loupe to hide over the window")
        s.key("Escape")
        self.assertEqual(s.program.wait(10), 1)

    def test_on_the_second_of_two_monitors_at_its_own_factor(self):
        for factor in (1, 1.5, 2):
            with self.subTest(factor=factor):
                s = self.session(screen=(2048, 768),
                                 env={"QT_SCREEN_SCALE_FACTORS": f"1;{factor}"})
                for monitor, output in (("one 1024/270x768/200+0+0", "screen"),
                                        ("two 1024/270x768/200+1024+0", "none")):
                    s.run(["xrandr", "--setmonitor", *monitor.split(), output])
                s.paint_root_pattern()
                self.start_pick(s)
                pointer = (1500, 300)
                rect = self.loupe_beside(s, pointer)
                self.assertGreaterEqual(rect[0], 1024)
                self.check_magnified(s, pointer, rect, factor)
                s.key("Escape")
                self.assertEqual(s.program.wait(10), 1)

    def test_a_pick_sessions_keys(self):
        s = self.session()
        s.paint_root_pattern()
        for keys, pointer, status, picked in [
            (["Right", "Return"], (301, 200), 0, (301, 200)),
            (["shift+Down", "space"], (300, 210), 0, (300, 210)),
            (["Left", "shift+Up", "KP_Enter"], (299, 190), 0, (299, 190)),
            (["Right", "Escape"], (301, 200), 1, None),
        ]:
            with self.subTest(keys=keys):
                s.move_mouse(300, 200)
                program = self.start_pick(s, "--format=rgb")
                self.loupe_beside(s, (300, 200))
                for key in keys:
                    s.key(key)
                out, err = program.communicate(timeout=10)
                self.assertEqual((program.returncode, err), (status, b""))
                expected = "" if picked is None else "%d,%d,%d\n" % (
                    picked[0] & 0xFF, picked[1] & 0xFF, (picked[0] >> 8) << 4 | picked[1] >> 8)
                self.assertEqual(out.decode(), expected)
                # The arrows moved the pointer itself.
                self.assertRegex(s.run(["xdotool", "getmouselocation"]),
                                 rf"^x:{pointer[0]} y:{pointer[1]} ")

    def test_f2_shows_and_hides_it_and_line_5_keeps_the_choice(self):
        s = self.session()
        s.paint_root_pattern()
        s.start()
        s.move_over_free_surface()
        for shown in (True, False, True):
            with self.subTest(shown=shown):
                s.run(["xdotool", "windowactivate", "--sync", s.window])
                s.move_over_free_surface()
                s.key("F2")
                if shown:
                    self.loupe_beside(s, (200, 150))
                else:
                    s.move_mouse(200, 150)
                    wait_stable(s.loupe_rect, period=0.5, what="the loupe to stay hidden")
                    self.assertIsNone(s.loupe_rect())
                line5 = s.read_settings().split(b"\r\n")[4]
                self.assertEqual(line5, b"loupe" if shown else b"")
        s.close_window()
        # At the next start, as it was left.
        s.start()
        s.move_over_free_surface()
        self.loupe_beside(s, (200, 150))

    def test_the_average_of_a_square(self):
        s = self.session()
        # A one-pixel checkerboard: a 3 x 3 square holds five of one colour and four of the other.
        bitmap = f"{s.folder}/checker.xbm"
        with open(bitmap, "w") as f:
            f.write("#define c_width 8\n#define c_height 2\n"
                    "static unsigned char c_bits[] = {\n0x55,0xaa};\n")
        s.paint_root_bitmap(bitmap, "#FF0000", "#0000FF")
        self.assertEqual(s.run_command("--at", "101,201", "--average=1", "--format=rgb"),
                         (0, "255,0,0\n", ""))
        # (5 x 255 + 4 x 0) / 9 = 141.7 and (4 x 255) / 9 = 113.3.
        self.assertEqual(s.run_command("--at", "101,201", "--average=3", "--format=rgb"),
                         (0, "142,0,113\n", ""))
        self.assertEqual(s.run_command("--at", "102,201", "--average=3", "--format=rgb"),
                         (0, "113,0,142\n", ""))
        s.move_mouse(101, 201)
        program = self.start_pick(s, "--average=3", "--format=rgb")
        self.loupe_beside(s, (101, 201))
        s.key("Return")
        self.assertEqual(program.communicate(timeout=10), (b"142,0,113\n", b""))


if __name__ == "__main__":
    unittest.main()
