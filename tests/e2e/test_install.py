"""What `cmake --install` puts on a machine, and whether desktops accept it."""

import configparser
import os
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

APP_ID = "io.github.vermandol.Vermandol"
ICON_SIZES = (16, 32, 48, 64, 128, 256)

EXPECTED_FILES = {
    "bin/vermandol",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    "share/doc/vermandol/LICENSE",
} | {f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES}


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise AssertionError(f"{path} is no PNG file")
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


class InstallTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="vermandol-install-")
        result = subprocess.run(["cmake", "--install", os.environ["VERMANDOL_BUILD_DIR"],
                                 "--prefix", cls.prefix], capture_output=True, text=True)
        if result.returncode != 0:
            shutil.rmtree(cls.prefix)
            raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def run_tool(self, *args):
        result = subprocess.run(args, capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return result.stdout + result.stderr

    def test_installs_exactly_the_program_and_its_desktop_files(self):
        found = set()
        for folder, _, files in os.walk(self.prefix):
            for name in files:
                found.add(os.path.relpath(os.path.join(folder, name), self.prefix))
        self.assertEqual(found, EXPECTED_FILES)
        self.assertTrue(os.access(self.path("bin/vermandol"), os.X_OK))

    def test_desktop_entry_validates(self):
        output = self.run_tool("desktop-file-validate",
                               self.path(f"share/applications/{APP_ID}.desktop"))
        self.assertNotIn("error:", output)

    def test_metainfo_validates(self):
        self.run_tool("appstreamcli", "validate", "--no-net",
                      self.path(f"share/metainfo/{APP_ID}.metainfo.xml"))
        self.run_tool("appstreamcli", "validate-tree", "--no-net", self.prefix)

    def test_desktop_entry_starts_the_installed_program_on_x11_with_its_icon(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(self.path(f"share/applications/{APP_ID}.desktop"), encoding="utf-8")
        group = entry["Desktop Entry"]
        self.assertEqual(group["Exec"], "env QT_QPA_PLATFORM=xcb vermandol")
        self.assertEqual(group["Icon"], APP_ID)
        # One main category, so that menus list the program once.
        self.assertEqual(group["Categories"], "Graphics;")
        # Docks tie the window to this entry by its class (the session tests read the class).
        self.assertEqual(group["StartupWMClass"], "vermandol")
        self.assertEqual(group["Actions"], "pick;")
        self.assertEqual(entry["Desktop Action pick"]["Name[fr]"], "Choisir une couleur")
        self.assertEqual(entry["Desktop Action pick"]["Exec"],
                         "env QT_QPA_PLATFORM=xcb vermandol --pick --copy --loupe")

    def test_metainfo_names_the_installed_desktop_entry(self):
        root = ElementTree.parse(self.path(f"share/metainfo/{APP_ID}.metainfo.xml")).getroot()
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("launchable"), f"{APP_ID}.desktop")
        self.assertEqual(root.findtext("project_license"), "MIT")

    def test_icons_have_the_size_of_their_folder(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                self.assertEqual(
                    png_size(self.path(f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")),
                    (size, size))
        root = ElementTree.parse(self.path(f"share/icons/hicolor/scalable/apps/{APP_ID}.svg"))
        self.assertEqual(root.getroot().tag, "{http://www.w3.org/2000/svg}svg")


if __name__ == "__main__":
    unittest.main()
