"""The real picker in the GNOME session, seen through the screen cast and driven by the remote
pointer and keyboard, as a user would meet it.

The window is shown through XWayland, so its place on the screen is asked of the X server; its
controls are the ones that the X11 end-to-end tests name (tests/e2e/harness.py)."""

import itertools
import json
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
# The controls' places, the notations and the window's geometry, shared with the X11 tests.
from harness import (EDIT1, EDIT2, FREE_SURFACE, PANEL2, PANEL4, PANEL_HEXA,  # noqa: E402,F401
                     PANEL_HEXA_N, PANEL_HEXA_PV, PANEL_RVB, centre, client_geometry, rgb)

from portal import ShareDialog  # noqa: E402
from waits import wait_for, wait_for_clipboard, wait_for_one_colour  # noqa: E402

__all__ = ["EDIT1", "EDIT2", "FREE_SURFACE", "PANEL2", "PANEL4", "PANEL_HEXA", "PANEL_HEXA_N",
           "PANEL_HEXA_PV", "PANEL_RVB", "Picker", "rgb"]

CAPTION = "^Zatovik v3.3 "
MESSAGE_BOX_TITLE = "^Vermandol$"

XK = {"Return": 0xFF0D, "KP_Enter": 0xFF8D, "Escape": 0xFF1B, "Alt_L": 0xFFE9, "F4": 0xFFC1,
      "Control_L": 0xFFE3, "Shift_L": 0xFFE1, "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53,
      "Down": 0xFF54}


def keysym(char):
    if char in XK:
        return XK[char]
    if len(char) == 1 and 0x20 <= ord(char) < 0x7F:
        return ord(char)
    raise ValueError(f"no keysym for {char!r}")


class Picker:
    """The program, copied into a private folder of the session (its settings file lies beside
    it); the restore token lies in the session's state folder, kept across restarts."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.folder = os.path.join(desktop.session.folder, "picker")
        os.makedirs(self.folder, exist_ok=True)
        self.executable = os.path.join(self.folder, "vermandol")
        if not os.path.exists(self.executable):
            shutil.copy2(os.environ["VERMANDOL_EXE"], self.executable)
        self.process = None
        self.window = None

    @property
    def token_path(self):
        return os.path.join(self.desktop.env["XDG_STATE_HOME"], "vermandol", "screen-cast-token")

    def start(self):
        """Starts the program and returns once its window is shown; a permission dialog that
        it causes is left for the test to answer."""
        self.process = self.desktop.session.spawn([self.executable], name="vermandol",
                                                  cwd=self.folder)
        self.window = wait_for(self._find_window, 20, what="the picker's window")
        return self.window

    def _find_window(self):
        self.check_running()
        found = self.desktop.run(["xdotool", "search", "--onlyvisible", "--name", CAPTION],
                                 check=False).split()
        return found[0] if found else None

    def check_running(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the program ended with {self.process.returncode}: "
                                 + self.desktop.session.log("vermandol"))

    def answer_dialog(self, accept=True):
        dialog = ShareDialog(self.desktop.remote, self.desktop.screen, scale=self.desktop.scale)
        if accept:
            dialog.accept()
        else:
            dialog.refuse()

    def close(self):
        """Closes the window with Alt+F4, as a user does, and awaits the end of the program."""
        self.click(FREE_SURFACE)
        self.key("Alt_L", "F4")
        try:
            self.process.wait(15)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end after its window was closed") from None
        self.window = None

    # Where things are.

    def caption(self):
        out = self.desktop.run(["xprop", "-id", self.window, "_NET_WM_NAME"])
        match = re.search(r'= "(.*)"$', out, re.M)
        return match[1] if match else None

    def client_geometry(self):
        """Position and size of the client area on the screen: (left, top, width, height)."""
        return client_geometry(self.desktop.run, self.window)

    def outer_geometry(self):
        """The window's rectangle with the frame that mutter draws, X11 pixels."""
        x, y, width, height = self.client_geometry()
        out = self.desktop.run(["xprop", "-id", self.window, "_NET_FRAME_EXTENTS"])
        left, right, top, bottom = (int(v) for v in re.findall(r"\d+", out.split("=", 1)[1]))
        return x - left, y - top, width + left + right, height + top + bottom

    # A scaled desktop shows XWayland's pixels stretched by its scale: the places below are
    # the screen's (the stream's) pixels.

    def to_screen(self, point):
        x, y, _, _ = self.client_geometry()
        s = self.desktop.scale
        return round((x + point[0]) * s), round((y + point[1]) * s)

    def client_rect(self, rect, inset=0):
        x, y, _, _ = self.client_geometry()
        s = self.desktop.scale
        left, top = round((x + rect[0] + inset) * s), round((y + rect[1] + inset) * s)
        right = round((x + rect[0] + rect[2] - inset) * s)
        bottom = round((y + rect[1] + rect[3] - inset) * s)
        return left, top, right - left, bottom - top

    def loupe_rect(self):
        """The loupe's rectangle in X11 pixels, (left, top, width, height); None while it is
        not shown. Its window bears the program's title alone, as a message box does."""
        found = self.desktop.run(["xdotool", "search", "--onlyvisible", "--name",
                                  MESSAGE_BOX_TITLE], check=False).split()
        return client_geometry(self.desktop.run, found[0]) if found else None

    def message_box(self):
        """The id of a shown message box of the program, or None."""
        found = self.desktop.run(["xdotool", "search", "--onlyvisible", "--name",
                                  MESSAGE_BOX_TITLE], check=False).split()
        return found[0] if found else None

    # The user's hands.

    def move(self, x, y):
        self.desktop.remote.move(x, y)

    def move_over_free_surface(self):
        """Moves the pointer over the window's free surface, which resumes sampling."""
        x, y = self.to_screen(FREE_SURFACE)
        self.move(x, y)
        self.move(x + 2, y + 1)

    def click(self, rect_or_point):
        point = centre(rect_or_point) if len(rect_or_point) == 4 else rect_or_point
        self.desktop.remote.click(*self.to_screen(point))

    def key(self, *names):
        """Presses the keys in order and releases them in reverse: key("Alt_L", "F4")."""
        codes = [keysym(name) for name in names]
        for code in codes:
            self.desktop.remote.keysym(code, True)
        for code in reversed(codes):
            self.desktop.remote.keysym(code, False)

    def type_text(self, text):
        for char in text:
            self.key(char)

    def wait_until_sampling(self, point=(100, 100), timeout=15.0):
        """Resumes sampling and waits until the live swatch shows the screen under the pointer,
        which must be of one colour around point.

        The stream may start after the pointer came to rest, and its first buffers carry no
        position until the pointer moves: the pointer is nudged until the readout follows."""
        self.move_over_free_surface()
        x, y = point
        colour = self.desktop.screen.frame().pixel(x, y)
        area = self.client_rect(PANEL4, 3)
        deadline = time.monotonic() + timeout
        for step in itertools.count():
            self.move(x, y + step % 2)
            try:
                self.desktop.screen.wait_for(lambda f: f.colours(area) == {colour}, 0.5,
                                             keep_on_failure=False)
                break
            except AssertionError:
                if time.monotonic() > deadline:
                    self.check_running()
                    kept = self.desktop.screen.keep_failure()
                    raise AssertionError(f"the live swatch did not follow the pointer within "
                                         f"{timeout} s" + (f" (screen: {kept})" if kept else "")
                                         ) from None
        self.move(x, y)

    # What the window shows.

    def control_colours(self, rect, inset=3):
        return self.desktop.screen.frame().colours(self.client_rect(rect, inset))

    def wait_for_control_colour(self, rect, colour, timeout=10.0, what=None, inset=3):
        area = self.client_rect(rect, inset)
        wait_for_one_colour(lambda frame: frame.colours(area), colour, timeout, what,
                            wait=self.desktop.screen.wait_for)

    # The screen cast, as PipeWire sees it.

    def stream_states(self):
        """The states ("running", "idle", "suspended") of the picker's PipeWire node and of the
        compositor's node that feeds it; None for one that is not there."""
        objects = json.loads(self.desktop.run(["pw-dump"]))
        props = {o["id"]: o["info"].get("props") or {} for o in objects if o.get("info")}
        states = {o["id"]: o["info"].get("state") for o in objects
                  if o.get("type") == "PipeWire:Interface:Node"}
        clients = {i for i, p in props.items()
                   if p.get("application.process.id") == self.process.pid}
        node = next((i for i in states if props[i].get("client.id") in clients), None)
        source = next((props[i].get("link.output.node") for i in props
                       if props[i].get("link.input.node") == node and node is not None), None)
        return states.get(node), states.get(source)

    # The clipboard, as native Wayland programs read it: what the window puts on XWayland's
    # clipboard must reach them through mutter.

    def clipboard(self):
        result = subprocess.run(["wl-paste", "--no-newline"], env=self.desktop.env,
                                capture_output=True, timeout=10)
        return result.stdout if result.returncode == 0 else None

    def set_clipboard(self, data):
        """Puts data on the clipboard from another X client, which serves it until replaced.
        (wl-copy needs the keyboard focus, which mutter does not always give it.)"""
        process = self.desktop.session.spawn(["xclip", "-i", "-selection", "clipboard"],
                                             name="xclip", stdin=subprocess.PIPE)
        process.stdin.write(data)
        process.stdin.close()
        wait_for(lambda: self.clipboard() == data, 10, what="the clipboard to hold the sentinel")

    def wait_for_clipboard(self, expected, timeout=10.0):
        wait_for_clipboard(self.clipboard, expected, timeout)
