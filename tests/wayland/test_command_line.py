"""The command line in a GNOME Wayland session: --at and --pick read the screen through the
portal's screen cast, as the window does."""

import os
import sys
import unittest

from desktop import Desktop, pattern_colour
from picker import Picker

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from processes import start_program  # noqa: E402

DARK = "#203040"


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        # The dialog is found on a dark screen.
        self.desktop.solid(DARK)
        self.picker = Picker(self.desktop)

    def command(self, *args):
        return start_program(self, [self.picker.executable, *args], self.picker.folder,
                             self.desktop.env)

    def finish(self, process, timeout=60):
        out, err = process.communicate(timeout=timeout)
        return process.returncode, out.decode(), err.decode()

    def test_at_reads_the_pixel_from_the_screen_cast(self):
        d = self.desktop
        # The first read asks for the permission; the screen is dark while it is answered.
        first = self.command("--at", "100,200")
        self.picker.answer_dialog(accept=True)
        self.assertEqual(self.finish(first), (0, DARK.upper() + "\n", ""))
        # The permission is kept: the next reads go straight on, in device pixels.
        d.show_pattern()
        width, height = d.screen_size()
        for x, y in [(1517, 83), (width - 1, height - 1)]:
            with self.subTest(at=(x, y)):
                r, g, b = pattern_colour(x, y)
                self.assertEqual(self.finish(self.command("--at", f"{x},{y}", "--format=css")),
                                 (0, f"rgb({r} {g} {b})\n", ""))
        status, out, err = self.finish(self.command("--at", f"{width},0"))
        self.assertEqual((status, out), (1, ""))
        self.assertIn("n'est sur aucun écran", err)

    def test_pick_prints_and_copies_the_colour_under_the_resting_pointer(self):
        d, p = self.desktop, self.picker
        with open(os.path.join(p.folder, "vermandol.ini"), "wb") as f:
            f.write(b"500\r\n")
        pick = self.command("--pick", "--format=rgb", "--copy")
        self.picker.answer_dialog(accept=True)
        d.solid("#12AB34")
        # The first buffers of a stream may carry no pointer position until it moves.
        for x in (100, 101, 102):
            p.move(x, 100)
        self.assertEqual(self.finish(pick), (0, "18,171,52\n", ""))
        # Kept on XWayland's clipboard after the end, which Wayland programs read through mutter.
        p.wait_for_clipboard(b"18,171,52")

    @unittest.skipUnless(os.environ.get("VERMANDOL_OVERLAY_PROBE"), "built without the overlays")
    def test_the_overlays_say_that_this_compositor_offers_neither_protocol(self):
        # GNOME keeps the screen cast (above); asked all the same, the overlays say in one
        # line each what mutter lacks.
        said = self.desktop.run([os.environ["VERMANDOL_OVERLAY_PROBE"]])
        missing = ("failed: ce compositeur Wayland n'offre ni zwlr_layer_shell_v1 ni "
                   "zwlr_screencopy_manager_v1, qu'il faut pour choisir une couleur hors de la "
                   "fenêtre")
        self.assertEqual(said, missing + "\n" + missing + "\n")


if __name__ == "__main__":
    unittest.main()
