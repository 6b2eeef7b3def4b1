"""Runs the real picker on a private X server, as a user would meet it.

Each Session starts Xvfb on a display of its own, openbox as the window manager (so that frames,
focus and topmost are real), and the program copied into a private folder, so that the settings
file beside it is the test's own. Everything it started is ended when the session closes.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

from processes import end_process, end_with_parent
from waits import wait_for, wait_for_clipboard, wait_for_one_colour, wait_stable

# openbox's configuration as Debian installs it, the one its sessions read.
OPENBOX_CONFIG = "/etc/xdg/openbox/rc.xml"
SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768
SETTINGS_LINES = 20

# Client-area rectangles (left, top, width, height) of the controls the tests look at or click.
PANEL4 = (111, 2, 87, 26)
PANEL2 = (116, 52, 47, 57)
EDIT1 = (3, 51, 110, 26)
EDIT2 = (167, 34, 110, 26)
EDIT3 = (226, 236, 49, 24)
PANEL_MINI = (4, 2, 49, 25)
PANEL_SOMBRE = (56, 2, 49, 25)
PANEL_RVB = (2, 80, 110, 29)
PANEL_HEXA = (167, 62, 110, 23)
PANEL_HEXA_PV = (167, 86, 60, 23)
PANEL_HEXA_N = (228, 86, 49, 23)
# A point of the window's own surface that no control covers, in both views: below the two
# mode switches and above Edit1.
FREE_SURFACE = (60, 40)


def centre(rect):
    left, top, width, height = rect
    return left + width // 2, top + height // 2


def device(length, factor):
    """A layout length in device pixels: the nearest pixel, halves away from zero."""
    return int(length * factor + 0.5)


def settings_bytes(*entries):
    """The settings file as the program writes it: 20 lines ending in CR LF."""
    lines = list(entries) + [""] * (SETTINGS_LINES - len(entries))
    return b"".join(line.encode("cp1252") + b"\r\n" for line in lines)


def xbm_quarter_tile(size):
    """An X bitmap of size x size whose top left quarter is set."""
    rows = []
    for y in range(size):
        bits = [1 if x < size // 2 and y < size // 2 else 0 for x in range(size)]
        for start in range(0, size, 8):
            rows.append(sum(bit << i for i, bit in enumerate(bits[start:start + 8])))
    data = ",".join(f"0x{byte:02x}" for byte in rows)
    return (f"#define tile_width {size}\n#define tile_height {size}\n"
            f"static unsigned char tile_bits[] = {{\n{data}}};\n")


def rgb(text):
    """'#12AB34' as a tuple of three channels."""
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def pattern_colour(x, y):
    """The colour that tells its position: red and green are x and y modulo 256, blue holds their
    high bits; unique on a 4096 x 4096 screen (as the Wayland tests' pattern window paints)."""
    return x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) << 4 | ((y >> 8) & 0x0F)


def pattern_ppm(width, height):
    """A binary PPM of the screen painted by pattern_colour."""
    data = bytearray(width * height * 3)
    data[0::3] = bytes(x & 0xFF for x in range(width)) * height
    data[1::3] = b"".join(bytes([y & 0xFF]) * width for y in range(height))
    rows = {}
    for y in range(height):
        if y >> 8 not in rows:
            rows[y >> 8] = bytes(((x >> 8) & 0x0F) << 4 | ((y >> 8) & 0x0F) for x in range(width))
    data[2::3] = b"".join(rows[y >> 8] for y in range(height))
    return b"P6 %d %d 255\n" % (width, height) + bytes(data)


def loupe_faults(pixel, rect, pointer, factor, side=15, zoom=8):
    """What is wrong with the loupe at rect (left, top, width, height), pixel(x, y) reading the
    screen: each screen pixel of the square around the pointer must show as one whole square of
    device pixels in its place, of that pixel's colour (but where the centre ring reaches), the
    pointer's own pixel inside a black then white ring, and the square must hold no pixel of the
    loupe itself. On a screen painted by pattern_colour a cell one off shows another colour. An
    empty list when nothing is wrong."""
    cell = max(1, int(zoom * factor + 0.5))
    line = max(1, int(factor + 0.5))
    pitch = cell + (1 if zoom >= 6 else 0)
    side_pixels = side * cell + (side - 1) * (pitch - cell)
    left, top, width, height = rect
    square_left, square_top = left + (width - side_pixels) // 2, top + line
    half = side // 2
    centre_x, centre_y = square_left + half * pitch, square_top + half * pitch
    reach = 2 * line
    faults = []
    if (pointer[0] + half >= left and pointer[0] - half < left + width
            and pointer[1] + half >= top and pointer[1] - half < top + height):
        faults.append("the square it shows lies under the loupe")
    for row in range(side):
        for column in range(side):
            colour = pixel(pointer[0] - half + column, pointer[1] - half + row)
            x0, y0 = square_left + column * pitch, square_top + row * pitch
            wrong = 0
            for y in range(y0, y0 + cell):
                for x in range(x0, x0 + cell):
                    ringed = (centre_x - reach <= x < centre_x + cell + reach
                              and centre_y - reach <= y < centre_y + cell + reach
                              and not (centre_x <= x < centre_x + cell
                                       and centre_y <= y < centre_y + cell))
                    if not ringed and pixel(x, y) != colour:
                        wrong += 1
            if wrong:
                faults.append(f"cell {column},{row}: {wrong} of {cell * cell} pixels not {colour}")
    ring = (pixel(centre_x - 1, centre_y + cell // 2), pixel(centre_x - line - 1,
                                                              centre_y + cell // 2))
    if ring != ((0, 0, 0), (255, 255, 255)):
        faults.append(f"no black then white ring left of the centre cell: {ring}")
    return faults


def overlaps(a, b):
    """Whether two rectangles (left, top, width, height) share a pixel."""
    return (a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3]
            and b[1] < a[1] + a[3])


def client_geometry(run, window):
    """Absolute position and size of an X window's client area, (left, top, width, height), as
    xwininfo tells them; run(args) runs a program on the display and returns its output."""
    out = run(["xwininfo", "-id", window])
    values = {key: int(value) for key, value in re.findall(
        r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)$", out, re.M)}
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"],
            values["Width"], values["Height"])


def _end_with_parent():
    # The session's programs are asked to end (SIGTERM), not killed.
    end_with_parent(signal.SIGTERM)


class Screenshot:
    """The whole screen, read once; pixels by absolute coordinates."""

    def __init__(self, ppm):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match:
            raise AssertionError("screenshot is no binary PPM")
        self.width, self.height = int(match[1]), int(match[2])
        if int(match[3]) != 255:
            raise AssertionError("screenshot is not 8 bits per channel")
        self.data = ppm[match.end():]

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.data[offset:offset + 3])

    def colours(self, rect):
        left, top, width, height = rect
        return {self.pixel(x, y)
                for y in range(top, top + height) for x in range(left, left + width)}


class Region:
    """A rectangle of the screen read straight from the X server: far quicker than a whole
    screenshot of a large screen. Pixels by absolute coordinates, as Screenshot's."""

    _xlib = None

    def __init__(self, display, rect):
        xlib = Region._load()
        left, top, width, height = rect
        self.left, self.top = left, top
        connection = xlib.XOpenDisplay(display.encode())
        if not connection:
            raise AssertionError(f"cannot open display {display}")
        try:
            image = xlib.XGetImage(connection, xlib.XDefaultRootWindow(connection), left, top,
                                   width, height, ctypes.c_ulong(0xFFFFFFFF), 2)  # ZPixmap
            if not image:
                raise AssertionError(f"cannot read {rect} of the screen")
            self.rows = [[xlib.XGetPixel(image, x, y) for x in range(width)]
                         for y in range(height)]
            xlib.XDestroyImage(image)
        finally:
            xlib.XCloseDisplay(connection)

    @staticmethod
    def _load():
        if Region._xlib is None:
            xlib = ctypes.CDLL("libX11.so.6")
            xlib.XOpenDisplay.restype = ctypes.c_void_p
            xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
            xlib.XDefaultRootWindow.restype = ctypes.c_ulong
            xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            xlib.XGetImage.restype = ctypes.c_void_p
            xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
            xlib.XGetPixel.restype = ctypes.c_ulong
            xlib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
            xlib.XDestroyImage.argtypes = [ctypes.c_void_p]
            xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
            Region._xlib = xlib
        return Region._xlib

    def pixel(self, x, y):
        # The 24-bit TrueColor visual of the test servers: 0xRRGGBB.
        value = self.rows[y - self.top][x - self.left]
        return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF

    def colours(self, rect):
        left, top, width, height = rect
        return {self.pixel(x, y)
                for y in range(top, top + height) for x in range(left, left + width)}


class Session:
    """An X server with a window manager, and the program started in a private folder."""

    def __init__(self, add_cleanup, executable=None, screen=(SCREEN_WIDTH, SCREEN_HEIGHT),
                 env=None, resources=None, scale=1, more_screens=(), title_font_size=None):
        """add_cleanup(function, *args) registers what ends the session, as a test's
        addCleanup or an ExitStack's callback does; cleanups run last registered first.
        The program is executable, else the one that VERMANDOL_EXE names. screen is the X
        screen's size, env more variables for every program started, resources X resources
        (such as "Xft.dpi: 192") loaded before the window manager starts, and scale the factor
        by which the desktop stretches the window's layout (its client coordinates).
        more_screens are Xvfb's screens 1, 2 ... beside screen 0, as "WIDTHxHEIGHTxDEPTH".
        title_font_size gives openbox's title bars a font of that many points instead of its
        own, and with it another height."""
        self.more_screens = tuple(more_screens)
        self.title_font_size = title_font_size
        self.add_cleanup = add_cleanup
        self.executable = executable or os.environ.get("VERMANDOL_EXE")
        if not self.executable or not os.path.isfile(self.executable):
            raise AssertionError("VERMANDOL_EXE must name the built program")
        self.folder = tempfile.mkdtemp(prefix="vermandol-e2e-")
        add_cleanup(shutil.rmtree, self.folder, True)
        self.program = None
        self.window = None
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER"):
            self.env.pop(name, None)
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        # Nothing of the tests may land in the user's own configuration.
        self.env.update(HOME=self.folder, XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                        XDG_STATE_HOME=os.path.join(self.folder, "state"),
                        XDG_RUNTIME_DIR=runtime, LC_ALL="C.UTF-8", QT_QPA_PLATFORM="xcb")
        self.history_path = os.path.join(self.folder, "state", "vermandol", "history")
        self.env.update(env or {})
        self.settings_path = os.path.join(self.folder, "vermandol.ini")
        self.screen_size = screen
        self.scale = scale
        self._start_display(resources)

    def spawn(self, args, **kwargs):
        """Starts a program on the session's display; it ends with the session at the latest."""
        log = open(os.path.join(self.folder, os.path.basename(args[0]) + ".log"), "ab")
        process = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, start_new_session=True,
                                   preexec_fn=_end_with_parent, **kwargs)
        log.close()
        self.add_cleanup(end_process, process, 5)
        return process

    def _start_display(self, resources):
        # The Python tests' own starter, as scripts/lib/xserver.sh is the shell scripts': in
        # process, so that the server ends with the test and X resources load before openbox.
        # Xvfb picks a free display itself and writes its number into the pipe. -noreset keeps
        # the root window's colour when a short-lived client such as xsetroot disconnects.
        read_end, write_end = os.pipe()
        width, height = self.screen_size
        screens = ["-screen", "0", f"{width}x{height}x24"]
        for number, screen in enumerate(self.more_screens, start=1):
            screens += ["-screen", str(number), screen]
        self.spawn(["Xvfb", "-displayfd", str(write_end), *screens, "-noreset", "-nolisten",
                    "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number.decode()
        if resources:
            self.run(["xrdb", "-merge"], input=resources.encode())
        self.spawn(["openbox", "--sm-disable", *self._openbox_config()])
        wait_for(lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                  check=False),
                 what="openbox to manage the screen")

    def _openbox_config(self):
        """openbox's own configuration, with the title bars' font at title_font_size points."""
        if self.title_font_size is None:
            return []
        with open(OPENBOX_CONFIG, encoding="utf-8") as f:
            config = f.read()
        for place in ("ActiveWindow", "InactiveWindow"):
            config, count = re.subn(
                rf'(<font place="{place}">.*?<size>)\d+(</size>)',
                rf"\g<1>{self.title_font_size}\g<2>", config, count=1, flags=re.S)
            if count != 1:
                raise AssertionError(f"no title font for {place} in {OPENBOX_CONFIG}")
        path = os.path.join(self.folder, "openbox-rc.xml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(config)
        return ["--config-file", path]

    def run(self, args, check=True, input=None, timeout=10):
        result = subprocess.run(args, env=self.env, input=input, capture_output=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise AssertionError(
                f"{' '.join(args)} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")

    # The program.

    def write_settings(self, data):
        with open(self.settings_path, "wb") as f:
            f.write(data)

    def read_settings(self):
        with open(self.settings_path, "rb") as f:
            return f.read()

    def start(self):
        """Starts the program and returns once its window is shown with its final caption."""
        copy = os.path.join(self.folder, "vermandol")
        if not os.path.exists(copy):
            shutil.copy2(self.executable, copy)
        self.program = self.spawn([copy], cwd=self.folder)
        self.window = wait_for(self._find_window, what="the picker's window")
        wait_for(lambda: self.frame_extents() is not None, what="the window's frame")
        # The frame is known only once the window is mapped, and the window takes its place by
        # it then: what a test reads or clicks is where the window stays.
        wait_stable(self.outer_rect, what="the window to settle after the start")
        return self.window

    def command(self, *args, folder=None, user=None):
        """Starts the program from its private folder (or from folder, where it is copied with
        a settings file of its own) with these arguments, its output and errors in pipes (the
        caller reads them, as communicate() does); as the user of that id when given."""
        folder = folder or self.folder
        copy = os.path.join(folder, "vermandol")
        if not os.path.exists(copy):
            shutil.copy2(self.executable, copy)

        def prepare():
            _end_with_parent()
            if user is not None:
                os.setgroups([])
                os.setgid(user)
                os.setuid(user)

        process = subprocess.Popen([copy, *args], cwd=folder, env=self.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, start_new_session=True,
                                   preexec_fn=prepare)
        self.add_cleanup(end_process, process, 5)
        return process

    def run_command(self, *args, timeout=20, **options):
        """Runs the program to its end: (status, standard output, standard error), decoded;
        options as command() takes them."""
        process = self.command(*args, **options)
        out, err = process.communicate(timeout=timeout)
        return process.returncode, out.decode(), err.decode()

    def _find_window(self):
        if self.program.poll() is not None:
            raise AssertionError(f"the program ended with {self.program.returncode}: "
                                 + self.program_log())
        found = self.run(["xdotool", "search", "--onlyvisible", "--name", "^Zatovik v3.3 "],
                         check=False).split()
        return found[0] if found else None

    def loupe_rect(self):
        """The loupe's rectangle on the screen, (left, top, width, height); None while it is not
        shown. Its window bears the program's title alone."""
        found = self.run(["xdotool", "search", "--onlyvisible", "--name", "^Vermandol$"],
                         check=False).split()
        return client_geometry(self.run, found[0]) if found else None

    def loupe_beside(self, pointer, side=15):
        """Moves the pointer and waits until the loupe stands still beside it, off the square of
        side pixels around it that it shows; the loupe's rectangle."""
        # xdotool's --sync would wait for ever on a move to where the pointer already is.
        if not self.run(["xdotool", "getmouselocation"]).startswith(
                f"x:{pointer[0]} y:{pointer[1]} "):
            self.move_mouse(*pointer)
        half = side // 2
        square = (pointer[0] - half, pointer[1] - half, side, side)

        def placed():
            rect = self.loupe_rect()
            return rect if rect and not overlaps(rect, square) else None

        wait_for(placed, timeout=10,
                 what=lambda: f"the loupe beside {pointer}: {self.loupe_rect()}")
        return wait_stable(self.loupe_rect, period=0.3, what="the loupe to settle")

    def start_pick(self, *args):
        """Starts a pick session with the loupe and these arguments, its output and errors in
        pipes, with a capture delay that no test waits for: the session captures by its keys."""
        self.write_settings(settings_bytes("60000"))
        self.program = self.command("--pick", "--loupe", *args)
        self.window = wait_for(self._find_window, what="the picker's window")
        return self.program

    def loupe_faults(self, pointer, rect, factor, side=15):
        """What is wrong with the loupe at rect beside the pointer (see loupe_faults), read at
        once with the square it shows."""
        left, top, width, height = rect
        half = side // 2
        x0, y0 = min(left, pointer[0] - half), min(top, pointer[1] - half)
        x1 = max(left + width, pointer[0] + half + 1)
        y1 = max(top + height, pointer[1] + half + 1)
        region = self.region((x0, y0, x1 - x0, y1 - y0))
        return loupe_faults(region.pixel, rect, pointer, factor, side)

    def program_log(self):
        path = os.path.join(self.folder, "vermandol.log")
        if not os.path.exists(path):
            return ""
        with open(path, "rb") as f:
            return f.read().decode(errors="replace")

    def close_window(self):
        """Closes the window through the window manager, as Alt+F4 does, and awaits the end."""
        self.run(["xdotool", "windowactivate", "--sync", self.window])
        self.run(["xdotool", "key", "--clearmodifiers", "alt+F4"])
        try:
            self.program.wait(15)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end after its window was closed")
        self.window = None

    def caption(self):
        out = self.run(["xprop", "-id", self.window, "_NET_WM_NAME", "WM_NAME"])
        names = re.findall(r'^(\w+)\([A-Z0-9_]+\) = "(.*)"$', out, re.M)
        return {name: value for name, value in names}

    def client_geometry(self):
        """Absolute position and size of the client area: (left, top, width, height)."""
        return client_geometry(self.run, self.window)

    def frame_extents(self):
        """(left, right, top, bottom) of the window manager's frame, once it has one."""
        out = self.run(["xprop", "-id", self.window, "_NET_FRAME_EXTENTS"], check=False)
        match = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in match.groups()) if match else None

    def outer_size(self):
        _, _, width, height = self.client_geometry()
        left, right, top, bottom = self.frame_extents()
        return width + left + right, height + top + bottom

    def outer_rect(self):
        """The window's rectangle with its frame: (left, top, width, height)."""
        x, y, width, height = self.client_geometry()
        left, right, top, bottom = self.frame_extents()
        return x - left, y - top, width + left + right, height + top + bottom

    def to_screen(self, point):
        x, y, _, _ = self.client_geometry()
        return x + round(point[0] * self.scale), y + round(point[1] * self.scale)

    def client_rect(self, rect, inset=0):
        """A rectangle of client coordinates in screen coordinates, shrunk by inset."""
        x, y, _, _ = self.client_geometry()
        k = self.scale
        return (x + round(rect[0] * k) + inset, y + round(rect[1] * k) + inset,
                round(rect[2] * k) - 2 * inset, round(rect[3] * k) - 2 * inset)

    # The user's hands.

    def move_mouse(self, x, y):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def move_over_free_surface(self):
        """Moves the mouse over the window's free surface, which resumes sampling."""
        x, y = self.to_screen(FREE_SURFACE)
        self.move_mouse(x, y)
        self.move_mouse(x + 2, y + 1)

    def click(self, rect):
        x, y = self.to_screen(centre(rect))
        self.move_mouse(x, y)
        self.run(["xdotool", "click", "1"])

    def type_text(self, text):
        self.run(["xdotool", "type", "--delay", "30", text])

    def key(self, *keys):
        self.run(["xdotool", "key", *keys])

    # The screen.

    def paint_root(self, colour):
        self.run(["xsetroot", "-solid", colour])

    def paint_root_bitmap(self, path, foreground, background):
        self.run(["xsetroot", "-bitmap", path, "-fg", foreground, "-bg", background])

    def paint_root_pattern(self):
        """Paints the root so that each pixel tells its position (pattern_colour)."""
        path = os.path.join(self.folder, "pattern.ppm")
        with open(path, "wb") as f:
            f.write(pattern_ppm(*self.screen_size))
        # ImageMagick's display ends with status 1 after setting the root's background: the
        # screen itself says whether it worked.
        self.run(["display", "-window", "root", path], check=False)
        x, y = self.screen_size[0] - 1, self.screen_size[1] - 1
        if self.region((x, y, 1, 1)).pixel(x, y) != pattern_colour(x, y):
            raise AssertionError("the root could not be painted with the pattern")

    def paint_root_quarter_tile(self, size, foreground, background):
        """Tiles the screen with a size x size square whose top left quarter is foreground."""
        path = os.path.join(self.folder, "tile.xbm")
        with open(path, "w") as f:
            f.write(xbm_quarter_tile(size))
        self.paint_root_bitmap(path, foreground, background)

    def screenshot(self):
        out = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                             env=self.env, capture_output=True, timeout=20)
        if out.returncode != 0:
            raise AssertionError("import failed: " + out.stderr.decode(errors="replace"))
        return Screenshot(out.stdout)

    def region(self, rect):
        """A rectangle of the screen, read at once; see Region."""
        return Region(self.env["DISPLAY"], rect)

    def save_window_image(self, path):
        """The window with its frame as the window manager draws it, as a PNG file."""
        self.run(["import", "-silent", "-window", self.window, "-frame", "-depth", "8",
                  "-define", "png:exclude-chunks=date,time", "png:" + path], timeout=20)

    def control_colours(self, rect, inset=3):
        """The colours inside a control of the window, without its bevel."""
        return self.screenshot().colours(self.client_rect(rect, inset))

    def wait_for_control_colour(self, rect, colour, timeout=15.0, what=None, inset=3):
        """Waits until the inside of a control has one colour only, the given one."""
        wait_for_one_colour(lambda: self.control_colours(rect, inset), colour, timeout, what)

    # The clipboard, read and written by other programs.

    def clipboard(self):
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                capture_output=True, timeout=10)
        return result.stdout if result.returncode == 0 else None

    def set_clipboard(self, data):
        """Puts data on the clipboard from another program, which serves it until replaced."""
        process = subprocess.Popen(["xclip", "-i", "-selection", "clipboard"], env=self.env,
                                   stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True,
                                   preexec_fn=_end_with_parent)
        self.add_cleanup(end_process, process, 5)
        process.stdin.write(data)
        process.stdin.close()
        wait_for(lambda: self.clipboard() == data, what="the clipboard to hold the sentinel")

    def wait_for_clipboard(self, expected, timeout=10.0):
        wait_for_clipboard(self.clipboard, expected, timeout)


class SessionTest(unittest.TestCase):
    def session(self, **options):
        return Session(self.addCleanup, **options)
