"""The settings file beside the program: what a start shows, and what a close keeps."""

import os
import unittest

from harness import (EDIT3, PANEL4, PANEL_MINI, PANEL_SOMBRE, SCREEN_HEIGHT, SCREEN_WIDTH,
                     SessionTest, rgb, settings_bytes, wait_for)

# A bare stretch of the window's own background, in both views.
BACKGROUND = (40, 32, 40, 12)
DARK_BACKGROUND = (0, 0, 0)
LIGHT_BACKGROUND = (240, 240, 240)
FULL_HEIGHT, COMPACT_HEIGHT, WIDTH = 330, 148, 296
COMBOBOX1 = (208, 264, 65, 22)


class StoredSettingsTest(SessionTest):
    def assert_shows(self, s, factor, height, background):
        expected = f"Zatovik v3.3 {SCREEN_WIDTH} x {SCREEN_HEIGHT} f={factor}%"
        wait_for(lambda: s.caption().get("_NET_WM_NAME") == expected,
                 what=lambda: f"the caption {expected!r}, have {s.caption()}")
        self.assertEqual(s.caption(), {"_NET_WM_NAME": expected, "WM_NAME": expected})
        wait_for(lambda: s.outer_size() == (WIDTH, height),
                 what=lambda: f"the outer size {WIDTH} x {height}, have {s.outer_size()}")
        s.wait_for_control_colour(BACKGROUND, background, inset=0, timeout=5,
                                  what="the scheme's background")

    def test_start_shows_the_stored_view_scheme_and_factor(self):
        cases = [
            (("1500", "mini", "sombre", "2"), 150, COMPACT_HEIGHT, DARK_BACKGROUND),
            (("2000", "maxi", "clair", "4"), 200, FULL_HEIGHT, LIGHT_BACKGROUND),
            # Lines that are not exactly a known value fall back to the defaults.
            (("abc", "Mini", "Sombre", "01"), 100, FULL_HEIGHT, LIGHT_BACKGROUND),
        ]
        for entries, factor, height, background in cases:
            with self.subTest(entries=entries):
                s = self.session()
                s.write_settings(settings_bytes(*entries))
                s.start()
                self.assert_shows(s, factor, height, background)

    def test_close_writes_the_settings_that_the_next_start_shows(self):
        s = self.session()
        self.assertFalse(os.path.exists(s.settings_path))
        s.start()
        self.assert_shows(s, 100, FULL_HEIGHT, LIGHT_BACKGROUND)
        s.close_window()
        self.assertEqual(s.read_settings(), settings_bytes("2000", "maxi", "clair", "0"))

        s.start()
        # A delay confirmed with Enter is written at once.
        s.click(EDIT3)
        s.key("End", *["BackSpace"] * 6)
        s.type_text("750")
        s.key("Return")
        wait_for(lambda: s.read_settings().split(b"\r\n")[0] == b"750",
                 what="line 1 to hold the new delay")
        s.click(PANEL_MINI)
        wait_for(lambda: s.outer_size()[1] == COMPACT_HEIGHT, what="the compact view")
        s.click(PANEL_SOMBRE)
        s.wait_for_control_colour(BACKGROUND, DARK_BACKGROUND, inset=0, timeout=5,
                                  what="the dark scheme")
        s.close_window()
        self.assertEqual(s.read_settings(), settings_bytes("750", "mini", "sombre", "0"))

        s.start()
        self.assert_shows(s, 100, COMPACT_HEIGHT, DARK_BACKGROUND)
        s.close_window()
        self.assertEqual(s.read_settings(), settings_bytes("750", "mini", "sombre", "0"))


class ScaleFactorTest(SessionTest):
    def test_factor_multiplies_the_position_where_the_pixel_is_read(self):
        # A 256-pixel tile repeated over the screen: its top left quarter in one colour, the
        # rest in another. The cursor rests at P in the first colour; at 150 % the pixel is
        # read at P * 1.5, in the second.
        s = self.session()
        s.paint_root_quarter_tile(256, "#12AB34", "#C80C05")
        s.write_settings(settings_bytes("2000", "maxi", "clair", "0"))
        s.start()
        s.move_over_free_surface()
        s.move_mouse(100, 100)
        s.wait_for_control_colour(PANEL4, rgb("#12AB34"), timeout=5, what="the pixel at P")

        # Pick "150" from the list as a user does: open it, two items down, Enter.
        s.click(COMBOBOX1)
        s.key("Down", "Down", "Return")
        expected = f"Zatovik v3.3 {SCREEN_WIDTH} x {SCREEN_HEIGHT} f=150%"
        wait_for(lambda: s.caption().get("_NET_WM_NAME") == expected,
                 what=lambda: f"the caption {expected!r}, have {s.caption()}")
        # Picking moves the focus into Edit1, which pauses sampling again.
        s.move_over_free_surface()
        s.move_mouse(101, 100)
        s.wait_for_control_colour(PANEL4, rgb("#C80C05"), timeout=5, what="the pixel at 1.5 P")

        s.close_window()
        self.assertEqual(s.read_settings(), settings_bytes("2000", "maxi", "clair", "2"))


if __name__ == "__main__":
    unittest.main()
