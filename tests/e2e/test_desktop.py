"""What the desktop sees of the program: its first frame, its window class, its language."""

import configparser
import os
import re
import subprocess
import tempfile
import unittest

from harness import (SCREEN_HEIGHT, SCREEN_WIDTH, SessionTest, device, settings_bytes, wait_for,
                     wait_stable)
from xwatch import MapWatcher

SOURCE = os.path.dirname(os.path.abspath(__file__))
DESKTOP_ENTRY = os.path.join(SOURCE, "..", "..", "data", "io.github.vermandol.Vermandol.desktop")
SPEEDBUTTON_COULEUR = (243, 145, 35, 22)
CAPTION = f"Zatovik v3.3 {SCREEN_WIDTH} x {SCREEN_HEIGHT} f=100%"


class FirstFrameTest(SessionTest):
    def test_the_window_is_mapped_as_the_activation_leaves_it(self):
        # The frame is learnt before the map: the client area is mapped with what the outer
        # size leaves inside it, and keeps that size; the layout's height and caption must
        # never reach the screen. On a scaled screen too, where a frame side of one device
        # pixel has no exact place in Qt's own pixels.
        for factor in (1, 1.5, 2):
            for view, height in (("maxi", 330), ("mini", 148)):
                with self.subTest(factor=factor, view=view):
                    s = self.session(scale=factor, env={"QT_SCALE_FACTOR": str(factor)})
                    s.write_settings(settings_bytes("2000", view, "clair", "0"))
                    watcher = MapWatcher(s.env["DISPLAY"])
                    self.addCleanup(watcher.stop)
                    s.start()
                    # The watcher runs behind: its record is complete once it has seen the
                    # final caption that start() awaited.
                    def final_caption_seen():
                        life = watcher.window(s.window)
                        return life if life and life.titles[-1:] == [CAPTION] else None

                    life = wait_for(final_caption_seen, what="the watcher to see the caption")
                    left, right, top, bottom = s.frame_extents()
                    outer = (device(296, factor), device(height, factor))
                    client = (outer[0] - left - right, outer[1] - top - bottom)
                    self.assertEqual(life.mapped, (CAPTION, *client))
                    self.assertEqual(life.titles, [CAPTION])
                    # Once settled: no size of Qt's rounding came in between, and the frame
                    # stood where the window is from its map on.
                    rest = wait_stable(s.outer_rect, what="the window to settle")
                    wait_for(lambda: watcher.window(s.window).outers[-1:] == [rest], timeout=5,
                             what="the watcher to see the window at rest")
                    self.assertEqual(watcher.window(s.window).sizes, [client])
                    self.assertEqual(watcher.window(s.window).outers, [rest])
                    self.assertEqual(s.outer_size(), outer)


class WindowClassTest(SessionTest):
    def test_the_window_class_is_the_one_the_desktop_entry_names(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(DESKTOP_ENTRY, encoding="utf-8")
        s = self.session()
        s.start()
        out = s.run(["xprop", "-id", s.window, "WM_CLASS"])
        instance, window_class = re.findall(r'"([^"]*)"', out)
        self.assertEqual(window_class, entry["Desktop Entry"]["StartupWMClass"])


class LanguageTest(SessionTest):
    def test_the_colour_dialog_speaks_french_in_a_french_session(self):
        # A French locale of the system's, compiled for the test where the system has none.
        locales = tempfile.mkdtemp(prefix="vermandol-locale-")
        self.addCleanup(subprocess.run, ["rm", "-rf", locales])
        subprocess.run(["localedef", "-i", "fr_FR", "-f", "UTF-8",
                        os.path.join(locales, "fr_FR.UTF-8")], check=True,
                       capture_output=True, timeout=120)
        s = self.session()
        s.env.update(LOCPATH=locales, LC_ALL="fr_FR.UTF-8", LANG="fr_FR.UTF-8",
                     LANGUAGE="fr_FR")
        s.start()
        s.click(SPEEDBUTTON_COULEUR)
        found = wait_for(lambda: s.run(["xdotool", "search", "--onlyvisible", "--name",
                                        "^Sélectionner une couleur$"], check=False).split(),
                         what="the colour dialog with its French title")
        self.assertEqual(len(found), 1)


if __name__ == "__main__":
    unittest.main()
