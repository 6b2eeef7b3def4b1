"""The Debian package that CPack builds: its contents and its dependencies."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from test_install import EXPECTED_FILES


def run(*args):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(args)} failed:\n{result.stdout}{result.stderr}")
    return result.stdout


def owning_package(library_path):
    """The Debian package that ships a shared library, by the path the loader resolves."""
    candidates = [library_path, os.path.realpath(library_path)]
    for path in list(candidates):
        if path.startswith("/usr/"):
            candidates.append(path[len("/usr"):])
        else:
            candidates.append("/usr" + path)
    for path in candidates:
        result = subprocess.run(["dpkg", "-S", path], capture_output=True, text=True)
        if result.returncode == 0:
            return result.stdout.split(":", 1)[0]
    raise AssertionError(f"no package ships {library_path}")


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = os.environ["VERMANDOL_BUILD_DIR"]
        cls.folder = tempfile.mkdtemp(prefix="vermandol-package-")
        try:
            run("cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                "-B", cls.folder)
            debs = glob.glob(os.path.join(cls.folder, "*.deb"))
            if len(debs) != 1:
                raise AssertionError(f"expected one .deb, found {debs}")
            cls.deb = debs[0]
        except Exception:
            shutil.rmtree(cls.folder)
            raise

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).strip()

    def depends(self):
        """Package names of the Depends field, alternatives included, versions dropped."""
        names = set()
        for item in re.split(r"[,|]", self.field("Depends")):
            names.add(item.strip().split(" ", 1)[0].split("(", 1)[0])
        return names

    def test_contents_are_the_installed_files_under_usr(self):
        files = set()
        for line in run("dpkg-deb", "-c", self.deb).splitlines():
            if line.startswith("-"):
                files.add(line.split()[-1])
        self.assertEqual(files, {"./usr/" + path for path in EXPECTED_FILES})

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "vermandol")
        self.assertEqual(self.field("Section"), "graphics")
        self.assertEqual(self.field("Version"), "1.0.0")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^<>@]+@[^<>@]+>$")
        # Qt's translations, and what a Wayland session reads the screen through.
        self.assertEqual(self.field("Recommends").split(", "),
                         ["qt6-translations-l10n", "xdg-desktop-portal", "libpipewire-0.3-0",
                          "pipewire", "xwayland"])

    def test_depends_on_every_library_of_the_program_and_on_the_fonts(self):
        depends = self.depends()
        self.assertIn("fonts-liberation", depends)
        program = os.environ["VERMANDOL_EXE"]
        needed = re.findall(r"^\s*NEEDED\s+(\S+)$", run("objdump", "-p", program), re.M)
        resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", run("ldd", program), re.M))
        self.assertIn("libQt6Widgets.so.6", needed)
        for soname in needed:
            with self.subTest(library=soname):
                self.assertIn(owning_package(resolved[soname]), depends)


if __name__ == "__main__":
    unittest.main()
