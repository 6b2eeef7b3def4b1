"""The command line as a script or a desktop shortcut uses it: output, errors, statuses."""

import os
import unittest

from harness import SCREEN_HEIGHT, SCREEN_WIDTH, SessionTest, settings_bytes, wait_for

USAGE_HINT = "Essayez « vermandol --help ».\n"


class CommandLineTest(SessionTest):
    def assert_no_window(self, s):
        found = s.run(["xdotool", "search", "--onlyvisible", "--name", "^Zatovik"], check=False)
        self.assertEqual(found.split(), [])

    def test_help_version_and_bad_input_open_no_window(self):
        s = self.session()
        status, out, err = s.run_command("--help")
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.startswith("Usage : vermandol"), out)
        self.assertIn("--format=NOTATION", out)
        status, out, err = s.run_command("--version")
        self.assertEqual((status, err), (0, ""))
        self.assertRegex(out, r"^vermandol \d+\.\d+\.\d+\n$")
        for args, line in [
            (["--pik"], "Vermandol : option inconnue « --pik »\n"),
            (["--at", "12"], "Vermandol : --at attend deux entiers séparés par une virgule "
                             "(X,Y), pas « 12 »\n"),
            (["--copy"], "Vermandol : --copy ne va qu'avec --pick ou --at\n"),
        ]:
            with self.subTest(args=args):
                self.assertEqual(s.run_command(*args), (2, "", line + USAGE_HINT))
        self.assert_no_window(s)

    def test_at_prints_the_pixel_in_every_notation(self):
        s = self.session()
        s.paint_root("#0C05C8")
        for notation, printed in [
            (None, "#0C05C8"), ("hex", "#0C05C8"), ("hex-bare", "0C05C8"), ("rgb", "12,5,200"),
            ("css", "rgb(12 5 200)"), ("hsl", "hsl(242 95% 40%)"),
            ("oklch", "oklch(0.381 0.257 265.4)"),
        ]:
            with self.subTest(notation=notation):
                args = ["--at", "100,200"] + ([f"--format={notation}"] if notation else [])
                self.assertEqual(s.run_command(*args), (0, printed + "\n", ""))
        # The far corner is the screen's last pixel; one step further there is none.
        last = f"{SCREEN_WIDTH - 1},{SCREEN_HEIGHT - 1}"
        self.assertEqual(s.run_command("--at", last), (0, "#0C05C8\n", ""))
        for point in [f"{SCREEN_WIDTH},0", "0,-1"]:
            with self.subTest(point=point):
                status, out, err = s.run_command("--at", point)
                self.assertEqual((status, out), (1, ""))
                self.assertEqual(err, f"Vermandol : le point ({point}) n'est sur aucun écran.\n")
        self.assert_no_window(s)

    def test_at_with_copy_leaves_the_colour_on_the_clipboard(self):
        s = self.session()
        s.paint_root("#FF8000")
        # The output pipes reach their end with the program, though the clipboard lives on.
        self.assertEqual(s.run_command("--at", "5,5", "--copy", "--format=css"),
                         (0, "rgb(255 128 0)\n", ""))
        s.wait_for_clipboard(b"rgb(255 128 0)")
        # Another program takes the clipboard: the process that served it ends.
        s.set_clipboard(b"other")
        wait_for(lambda: not self.servers(s), what="the clipboard's server to end")

    def servers(self, s):
        copy = os.path.join(s.folder, "vermandol")
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.readlink(f"/proc/{pid}/exe") == copy:
                    found.append(pid)
            except OSError:
                pass
        return found

    def pick_session(self):
        s = self.session()
        s.paint_root("#0C05C8")
        # A short delay keeps the test quick; it is read as in a normal run.
        s.write_settings(settings_bytes("300"))
        return s

    def test_pick_prints_the_first_capture_and_ends(self):
        s = self.pick_session()
        # Away from the window, which opens in the middle of the screen; the cursor is not moved.
        s.move_mouse(40, 30)
        for copy in (False, True):
            with self.subTest(copy=copy):
                s.set_clipboard(b"before")
                args = ["--pick", "--format=rgb"] + (["--copy"] if copy else [])
                self.assertEqual(s.run_command(*args), (0, "12,5,200\n", ""))
                # Read after the program has ended, with no clipboard manager running.
                self.assertEqual(s.clipboard(), b"12,5,200" if copy else b"before")
        self.assertTrue(s.read_settings().startswith(b"300\r\n"))

    def test_pick_closed_before_a_capture_prints_nothing(self):
        s = self.pick_session()
        # Over the window from the start: nothing is captured.
        s.move_mouse(SCREEN_WIDTH // 2 + 3, SCREEN_HEIGHT // 2 + 2)
        s.program = s.command("--pick", "--copy")
        s.window = wait_for(s._find_window, what="the picker's window")
        s.close_window()
        self.assertEqual(s.program.returncode, 1)
        self.assertEqual(s.program.communicate(), (b"", b""))
        self.assertTrue(s.read_settings().startswith(b"300\r\n"))


if __name__ == "__main__":
    unittest.main()
