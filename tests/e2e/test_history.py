"""The history as a user builds it and a script reads it: captures of real picks and of the
window, then --history and every --export, two pickers at once, a state folder that cannot be
written."""

import json
import os
import re
import struct
import unittest

from harness import PANEL2, SessionTest, rgb, settings_bytes

LINE = re.compile(r"^(#[0-9A-F]{6}) (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)(?: (-?\d+),(-?\d+))?$")


def read_ase(data):
    """The swatches of an Adobe Swatch Exchange file: (name, model, values)."""
    assert data[:4] == b"ASEF" and struct.unpack(">HH", data[4:8]) == (1, 0)
    (count,), at, swatches = struct.unpack(">I", data[8:12]), 12, []
    for _ in range(count):
        kind, length = struct.unpack(">HI", data[at:at + 6])
        block, at = data[at + 6:at + 6 + length], at + 6 + length
        assert kind == 1
        (units,) = struct.unpack(">H", block[:2])
        name = block[2:2 + 2 * units].decode("utf-16-be").rstrip("\0")
        rest = block[2 + 2 * units:]
        swatches.append((name, rest[:4].decode(), struct.unpack(">fff", rest[4:16])))
    assert at == len(data)
    return swatches


class HistoryTest(SessionTest):
    def history_session(self):
        s = self.session()
        # A short delay keeps the picks quick; the cursor rests away from the window.
        s.write_settings(settings_bytes("300"))
        s.move_mouse(40, 30)
        return s

    def history_lines(self, s):
        with open(s.history_path) as f:
            return [LINE.match(line).groups() for line in f.read().splitlines()]

    def test_picks_and_a_window_capture_then_the_history_and_every_export(self):
        s = self.history_session()
        s.paint_root("#0C05C8")
        self.assertEqual(s.run_command("--pick"), (0, "#0C05C8\n", ""))
        s.paint_root("#FF8000")
        self.assertEqual(s.run_command("--pick", "--format=rgb", "--contrast=FFFFFF"),
                         (0, "255,128,0 2.51:1 aucun niveau\n", ""))
        # --at is a question: nothing is recorded.
        self.assertEqual(s.run_command("--at", "5,5"), (0, "#FF8000\n", ""))
        s.paint_root("#12AB34")
        s.start()
        s.move_over_free_surface()
        s.move_mouse(100, 100)
        s.wait_for_control_colour(PANEL2, rgb("#12AB34"), what="the captured swatch")
        s.close_window()

        lines = self.history_lines(s)
        self.assertEqual([(c, x, y) for c, _, x, y in lines],
                         [("#12AB34", "100", "100"), ("#FF8000", "40", "30"),
                          ("#0C05C8", "40", "30")])
        self.assertEqual(s.run_command("--history"), (0, "#12AB34\n#FF8000\n#0C05C8\n", ""))
        self.assertEqual(s.run_command("--history=2", "--format=css"),
                         (0, "rgb(18 171 52)\nrgb(255 128 0)\n", ""))

        expected_txt = "#12AB34\n#FF8000\n#0C05C8\n"
        for extension in ("gpl", "css", "json", "txt", "ase"):
            with self.subTest(extension=extension):
                path = os.path.join(s.folder, "palette." + extension)
                self.assertEqual(s.run_command("--export=" + path), (0, "", ""))
                with open(path, "rb") as f:
                    data = f.read()
                if extension == "gpl":
                    self.assertEqual(data.decode().splitlines()[:2], ["GIMP Palette", "Name: Vermandol"])
                    self.assertIn(" 18 171  52\t#12AB34\n255 128   0\t#FF8000\n", data.decode())
                elif extension == "css":
                    self.assertTrue(data.decode().startswith(":root {\n  --vermandol-1: #12AB34;\n"))
                elif extension == "json":
                    entries = json.loads(data)
                    self.assertEqual([e["hex"] for e in entries], ["#12AB34", "#FF8000", "#0C05C8"])
                    self.assertEqual(entries[0]["position"], {"x": 100, "y": 100})
                    self.assertEqual([e["time"] for e in entries], [t for _, t, _, _ in lines])
                elif extension == "txt":
                    self.assertEqual(data.decode(), expected_txt)
                else:
                    swatches = read_ase(data)
                    self.assertEqual([name for name, _, _ in swatches],
                                     ["#12AB34", "#FF8000", "#0C05C8"])
                    self.assertEqual([round(v * 255) for v in swatches[0][2]], [18, 171, 52])
        self.assertEqual(s.run_command("--export=-", "--export-format=txt"), (0, expected_txt, ""))
        # A folder that does not exist: nothing is written, status 1.
        missing = os.path.join(s.folder, "nowhere", "palette.gpl")
        status, out, err = s.run_command("--export", missing)
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(err, f"Vermandol : le fichier « {missing} » n'a pas pu être écrit.\n")

        self.assertEqual(s.run_command("--clear-history"), (0, "", ""))
        self.assertEqual(s.run_command("--history"), (0, "", ""))

    def test_two_pickers_capturing_at_once_lose_neither_colour(self):
        s = self.history_session()
        # A tiling whose pixel at (40, 30) differs from the one at twice that point, which the
        # second picker reads at 200 %.
        s.paint_root_quarter_tile(128, "#0C05C8", "#FF8000")
        other = os.path.join(s.folder, "other")
        os.mkdir(other)
        with open(os.path.join(other, "vermandol.ini"), "wb") as f:
            f.write(settings_bytes("300", "maxi", "clair", "4"))
        pickers = [s.command("--pick"), s.command("--pick", folder=other)]
        results = [(p.wait(20), p.stdout.read().decode(), p.stderr.read().decode())
                   for p in pickers]
        self.assertEqual(results, [(0, "#0C05C8\n", ""), (0, "#FF8000\n", "")])
        self.assertEqual(sorted(c for c, _, _, _ in self.history_lines(s)), ["#0C05C8", "#FF8000"])

    def test_a_state_folder_that_cannot_be_written_stops_no_pick(self):
        s = self.history_session()
        s.paint_root("#0C05C8")
        folder = os.path.dirname(s.history_path)
        os.makedirs(folder)
        os.chmod(folder, 0o555)
        # The superuser writes into any folder: the pick runs as an ordinary user, for whom the
        # session's folder is opened.
        user = None
        if os.geteuid() == 0:
            user = 65534
            os.chmod(s.folder, 0o755)
            runtime = os.path.join(s.folder, "runtime-user")
            os.mkdir(runtime, 0o700)
            os.chown(runtime, user, user)
            s.env["XDG_RUNTIME_DIR"] = runtime
        status, out, err = s.run_command("--pick", "--copy", user=user)
        self.assertEqual((status, out), (0, "#0C05C8\n"))
        self.assertEqual(err, f"Vermandol : l'historique « {s.history_path} » n'a pas pu être "
                              "écrit.\n")
        s.wait_for_clipboard(b"#0C05C8")
        self.assertFalse(os.path.exists(s.history_path))


if __name__ == "__main__":
    unittest.main()
