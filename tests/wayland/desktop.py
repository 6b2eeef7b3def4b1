"""A GNOME Wayland desktop for one test: the session, the user's hands and eyes, and a full-screen
window of known colours beneath everything else."""

import os
import queue
import subprocess
import threading

from gnome_session import GnomeSession, wait_for
from remote import RemoteDesktop, Screen, bus_connection

XK_SHIFT_L = 0xFFE1


def pattern_colour(x, y):
    """The colour that the pattern window shows at (x, y)."""
    return x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) << 4 | ((y >> 8) & 0x0F)


class Pattern:
    """The test pattern window (test_pattern.cpp), a native Wayland client."""

    def __init__(self, session, executable):
        self.process = session.spawn([executable], name="pattern",
                                     env=dict(session.env, QT_QPA_PLATFORM="wayland"),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.lines = queue.Queue()
        self.pointer = None
        self.active = False
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stdout:
            line = raw.decode(errors="replace").strip()
            if line.startswith("pointer "):
                self.pointer = tuple(int(v) for v in line.split()[1:3])
            elif line in ("active", "inactive"):
                self.active = line == "active"
            else:
                self.lines.put(line)

    def command(self, text, timeout=10):
        """Sends a command and waits until the window has painted it."""
        self.process.stdin.write(text.encode() + b"\n")
        self.process.stdin.flush()
        try:
            answer = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError(f"the pattern window did not answer {text!r}") from None
        if answer != "ok":
            raise AssertionError(f"the pattern window answered {text!r} with {answer!r}")

    def solid(self, hex_colour):
        self.command("solid " + hex_colour.lstrip("#"))

    def show_pattern(self):
        self.command("pattern")


class Desktop:
    """Starts everything; close() ends it. Use as a context manager or with addCleanup."""

    def __init__(self, **session_options):
        self.session = GnomeSession(**session_options)
        try:
            self.bus = bus_connection(self.session.env["DBUS_SESSION_BUS_ADDRESS"])
            self.remote = RemoteDesktop(self.bus)
            kept = self.session.log_dir if self.session.log_dir != self.session.folder else None
            self.screen = Screen(self.remote.node, self.session.env["XDG_RUNTIME_DIR"], kept)
            # The headless seat has no keyboard until a key event arrives, and without one no
            # program may set the clipboard.
            self.remote.keysym(XK_SHIFT_L)
            self.pattern = Pattern(self.session, os.environ["VERMANDOL_TEST_PATTERN"])
            if self.session.scale is None:
                self.wait_for_pattern()
            else:
                # A scaled monitor stretches the pattern's logical pixels: only its solid
                # colours stay exact there.
                self.solid("#203040")
        except BaseException:
            self.close()
            raise

    @property
    def env(self):
        return self.session.env

    @property
    def scale(self):
        """Screen pixels per pixel of XWayland's windows."""
        return self.session.scale or 1

    def wait_for_pattern(self, timeout=20):
        width, height = self.screen_size()
        points = [(0, 0), (width - 1, height - 1), (300, 200)]
        self.screen.wait_for(lambda f: all(f.pixel(x, y) == pattern_colour(x, y)
                                           for x, y in points),
                             timeout, what="the pattern window to cover the screen")

    def solid(self, hex_colour):
        """Paints the screen in one colour and waits until the frames show it."""
        self.pattern.solid(hex_colour)
        value = int(hex_colour.lstrip("#"), 16)
        colour = (value >> 16, value >> 8 & 0xFF, value & 0xFF)
        self.screen.wait_for(lambda f: f.pixel(0, 0) == colour, what=f"{hex_colour} on the screen")

    def show_pattern(self):
        self.pattern.show_pattern()
        self.wait_for_pattern()

    def screen_size(self):
        return self.session.width, self.session.height

    def move_pointer(self, x, y):
        self.remote.move(x, y)

    def close(self):
        for part in ("screen", "remote"):
            if hasattr(self, part):
                try:
                    getattr(self, part).close()
                except Exception:  # noqa: BLE001 - ending what is left matters more
                    pass
        self.session.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def run(self, args, check=True, timeout=10):
        result = subprocess.run(args, env=self.env, capture_output=True, timeout=timeout)
        if check and result.returncode != 0:
            raise AssertionError(
                f"{' '.join(args)} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")


__all__ = ["Desktop", "Pattern", "pattern_colour", "wait_for"]
