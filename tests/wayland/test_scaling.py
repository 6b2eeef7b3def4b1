"""GNOME's fractional scaling (mutter's framebuffer scaling): XWayland's windows have the
monitor's logical size while the screen cast has its device pixels. The window's pause lies
over the window as the screen shows it, and the caption gives the monitor's real size."""

import unittest

from desktop import Desktop
from picker import PANEL4, Picker

# The window's outer size as the layout gives it, before mutter's frame (as in test_startup).
LAYOUT_SIZE = (300, 374)
# Where the position readout is drawn, client pixels: it changes with every move.
POSITION_BAND = (2, 147, 230, 18)
# How far beside an edge of the window the pointer is put, screen pixels.
BESIDE = 3


class ScalingTest(unittest.TestCase):
    def test_pause_lies_over_the_window_and_the_caption_shows_the_device_size(self):
        for scale in (1.25, 1.5, 2):
            with self.subTest(scale=scale), Desktop(scale=scale) as d:
                self.check_scale(d)

    def check_scale(self, d):
        p = Picker(d)
        p.start()
        p.answer_dialog(accept=True)
        p.wait_until_sampling()
        width, height = d.screen_size()
        with self.subTest(check="caption"):
            self.assertRegex(p.caption(), rf"^Zatovik v3\.3 {width} x {height} f=100%")

        x, y, w, h = p.outer_geometry()
        with self.subTest(check="centred"):
            # On XWayland's monitor, in its logical pixels, by the layout's outer size.
            logical = round(width / d.scale), round(height / d.scale)
            self.assertEqual((x, y), ((logical[0] - LAYOUT_SIZE[0]) // 2,
                                      (logical[1] - LAYOUT_SIZE[1]) // 2))
        left, top = x * d.scale, y * d.scale
        right, bottom = (x + w) * d.scale, (y + h) * d.scale
        mid_x, mid_y = round((left + right) / 2), round((top + bottom) / 2)
        # Each edge: a point just outside, where the screen is read, and one just inside, where
        # nothing is; in the middle of the edge and near its corners.
        cases = []
        for name, outside, inside in [
                ("left", (left - BESIDE, mid_y), (left + BESIDE, mid_y)),
                ("right", (right + BESIDE, mid_y), (right - BESIDE, mid_y)),
                ("top", (mid_x, top - BESIDE), (mid_x, top + BESIDE)),
                ("bottom", (mid_x, bottom + BESIDE), (mid_x, bottom - BESIDE)),
                ("top left", (left - BESIDE, top + BESIDE), (left + BESIDE, top + BESIDE)),
                ("bottom right", (right - BESIDE, bottom + BESIDE),
                 (right - BESIDE, bottom - BESIDE))]:
            cases.append((name, tuple(round(v) for v in outside),
                          tuple(round(v) for v in inside)))
        colours = ["#12AB34", "#C80C05", "#0C05C8", "#A0A000", "#00A0A0", "#A000A0"]
        for (name, outside, inside), colour in zip(cases, colours):
            with self.subTest(edge=name):
                d.solid(colour)
                # mutter drops a change that comes too soon after the last frame it sent the
                # picker, until the screen changes again: the readout follows first where the
                # screen is plain.
                p.wait_until_sampling((100, 100))
                # Beside the window lies mutter's shadow: the screen's own pixel is expected.
                expected = d.screen.frame().pixel(*outside)
                p.move(*outside)
                swatch = p.client_rect(PANEL4, 3)
                d.screen.wait_for(lambda f: shows(f, swatch, expected), 5,
                                  what=f"the live swatch {expected} for {outside}")
                band = p.client_rect(POSITION_BAND)
                before = d.screen.frame().area(band)
                p.move(*inside)
                # The readout's new position and the swatch are drawn by the same tick.
                frame = d.screen.wait_for(lambda f: f.area(band) != before, 5,
                                          what=f"the position readout for {inside}")
                self.assertTrue(shows(frame, swatch, expected),
                                f"sampled over the window at {inside}: "
                                f"{sorted(frame.colours(swatch))[:4]}, not {expected}")


def shows(frame, rect, colour, tolerance=3):
    """True when every pixel of rect has colour, give or take the rounding of the scaling."""
    return all(max(abs(a - b) for a, b in zip(seen, colour)) <= tolerance
               for seen in frame.colours(rect))


if __name__ == "__main__":
    unittest.main()
