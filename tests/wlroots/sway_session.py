"""A headless sway of the test's own, for the pick on the layer shell and screencopy.

sway refuses to run as root: under root it runs as an unprivileged user made for the tests
(created when missing), with an XDG_RUNTIME_DIR of its own, mode 0700, owned by that user; the
test's own processes (the program, wl-paste) reach its socket as root. Otherwise it runs as the
invoking user. Two outputs: HEADLESS-1 at (0, 0), 1920 x 1080 at scale 1, and HEADLESS-2 to its
right at scale 1.5 (1280 x 720 in the layout). Every output shows the pattern of
pattern_client.cpp; the seat's pointer and keyboard are input_client.cpp's. Everything ends with
close(), also when the test fails."""

import json
import os
import pwd
import queue
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from processes import ProcessGroup, adopt_orphans  # noqa: E402
from waits import wait_for  # noqa: E402

TEST_USER = "vermandol-test"
# name, layout rectangle, device pixels
OUTPUTS = (("HEADLESS-1", (0, 0, 1920, 1080), (1920, 1080)),
           ("HEADLESS-2", (1920, 0, 1280, 720), (1920, 1080)))
CONFIG = """xwayland disable
output HEADLESS-1 resolution 1920x1080 position 0 0 scale 1
"""


def pattern_colour(layout_x, layout_y):
    """The colour of tests/wayland's pattern at a point: on output (X, Y), device pixel (x, y)
    shows pattern_colour(X + x, Y + y)."""
    x, y = layout_x, layout_y
    return x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) << 4 | ((y >> 8) & 0x0F)


def device_colour(output, x, y):
    """The colour of device pixel (x, y) of output (its name)."""
    (left, top, _, _), _ = next((rect, pixels) for name, rect, pixels in OUTPUTS
                                if name == output)
    return pattern_colour(left + x, top + y)


class SessionError(RuntimeError):
    pass


def _test_user():
    """The uid and gid sway runs as: the test user's under root (made when missing), else
    None."""
    if os.geteuid() != 0:
        return None
    try:
        entry = pwd.getpwnam(TEST_USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                        TEST_USER], check=True, capture_output=True)
        entry = pwd.getpwnam(TEST_USER)
    return entry.pw_uid, entry.pw_gid


class Lines:
    """A child's standard output, line by line, as it comes."""

    def __init__(self, process):
        self.queue = queue.Queue()
        threading.Thread(target=self._read, args=(process,), daemon=True).start()

    def _read(self, process):
        for raw in process.stdout:
            self.queue.put(raw.decode(errors="replace").strip())

    def next(self, timeout, what):
        try:
            return self.queue.get(timeout=timeout)
        except queue.Empty:
            raise SessionError(f"no answer from {what} in {timeout} s") from None


class SwaySession(ProcessGroup):
    error = SessionError

    def __init__(self):
        missing = [p for p in ("sway", "swaymsg", "grim") if not shutil.which(p)]
        if missing:
            raise SessionError("missing for the headless sway: " + ", ".join(missing)
                               + " (scripts/deps.sh test installs them)")
        adopt_orphans()
        self.folder = tempfile.mkdtemp(prefix="vermandol-sway-")
        os.chmod(self.folder, 0o755)
        super().__init__(self.folder)
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        user = _test_user()
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        config = os.path.join(self.folder, "config")
        with open(config, "w") as f:
            f.write(CONFIG)
        os.chmod(config, 0o644)
        base = {key: value for key, value in os.environ.items()
                if not key.startswith(("XDG_", "WAYLAND_", "SWAY", "DBUS_", "QT_"))
                and key not in ("DISPLAY", "XAUTHORITY")}
        sway_env = dict(base, XDG_RUNTIME_DIR=runtime, HOME=self.folder,
                        WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                        WLR_LIBINPUT_NO_DEVICES="1")
        command = ["sway", "-c", config]
        if user is not None:
            os.chown(runtime, *user)
            command = ["setpriv", f"--reuid={user[0]}", f"--regid={user[1]}", "--clear-groups",
                       *command]
        self.spawn(command, "sway", env=sway_env)
        socket = self.wait_alive(lambda: self._find(runtime, "wayland-"), 15, "sway's Wayland socket")
        ipc = self.wait_alive(lambda: self._find(runtime, "sway-ipc."), 15, "sway's IPC socket")
        home = os.path.join(self.folder, "home")
        os.mkdir(home)
        self.env = dict(base, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket,
                        SWAYSOCK=os.path.join(runtime, ipc), XDG_SESSION_TYPE="wayland",
                        HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        LC_ALL="C.UTF-8")
        self.swaymsg("create_output")
        self.swaymsg("output HEADLESS-2 resolution 1920x1080 position 1920 0 scale 1.5")
        self.wait_alive(self._outputs_placed, 10, "the two outputs")
        self.input = self.spawn([os.environ["VERMANDOL_WLROOTS_INPUT"]], "input",
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self._input_lines = Lines(self.input)
        if self._input_lines.next(10, "the input client") != "ok":
            raise SessionError("the input client failed: " + self.log("input"))
        self.pattern = self.spawn([os.environ["VERMANDOL_WLROOTS_PATTERN"]], "pattern",
                                  stdout=subprocess.PIPE)
        self.pattern_lines = Lines(self.pattern)
        # The pointer over the pattern, so that a surface above it is seen by the pointer's
        # leaving it.
        seen = set()
        while not {"ready", "pointer"} <= seen:
            seen.add(self.pattern_lines.next(10, "the pattern client").split(" ")[0])
            if "ready" in seen:
                self.move(5, 5)

    @staticmethod
    def _find(folder, prefix):
        names = [n for n in os.listdir(folder) if n.startswith(prefix) and not n.endswith(".lock")]
        return names[0] if names else None

    def _outputs_placed(self):
        outputs = json.loads(self.swaymsg("-t", "get_outputs", "-r"))
        placed = {o["name"]: (o["rect"]["x"], o["rect"]["y"], o["rect"]["width"],
                              o["rect"]["height"]) for o in outputs}
        return all(placed.get(name) == rect for name, rect, _ in OUTPUTS)

    # The user's hands.

    def swaymsg(self, *args):
        result = subprocess.run(["swaymsg", *args], env=self.env, capture_output=True, timeout=10)
        if result.returncode != 0:
            raise SessionError(f"swaymsg {' '.join(args)}: {result.stdout.decode()}"
                               f"{result.stderr.decode()}")
        return result.stdout.decode()

    def move(self, x, y):
        """Puts the pointer at layout point (x, y)."""
        self.swaymsg(f"seat seat0 cursor set {x} {y}")

    def input_command(self, line):
        self.input.stdin.write(line.encode() + b"\n")
        self.input.stdin.flush()
        answer = self._input_lines.next(10, "the input client")
        if answer != "ok":
            raise SessionError(f"the input client answered {line!r} with {answer!r}")

    def key(self, *names):
        self.input_command("key " + " ".join(names))

    def click(self):
        self.input_command("click")

    def grab(self, left, top, width, height):
        """The screen's pixels in a rectangle of the layout, in the output's device pixels:
        {(x, y): (r, g, b)} from the rectangle's corner, with its size in device pixels."""
        result = subprocess.run(["grim", "-t", "ppm", "-g", f"{left},{top} {width}x{height}", "-"],
                                env=self.env, capture_output=True, timeout=10, check=True)
        data = result.stdout
        fields = data.split(maxsplit=4)
        w, h = int(fields[1]), int(fields[2])
        pixels = fields[4]
        return w, h, lambda x, y: tuple(pixels[3 * (y * w + x):3 * (y * w + x) + 3])

    def turn(self, output, transform):
        """Gives an output a transform ("normal", "90", "flipped-270" ...) and waits until the
        pattern shows on it anew."""
        for _ in self._drain():
            pass
        self.swaymsg(f"output {output} transform {transform}")
        wait_for(lambda: any(line == f"shown {output}" for line in self._drain()), 10,
                 what=f"the pattern on {output} turned {transform}")

    def wait_until_covered(self, timeout=10):
        """Waits until a surface above the pattern holds the pointer (the program's overlay),
        moving the pointer to and fro so that the compositor looks again: the pattern's last
        word is then that the pointer left it (and not for its other output)."""
        step = [0]
        last = [None]

        def covered():
            step[0] += 1
            self.move(5 + step[0] % 2, 5)
            for line in self._drain():
                if line.startswith(("pointer ", "leave")):
                    last[0] = line.split(" ")[0]
            return last[0] == "leave" and step[0] > 1
        wait_for(covered, timeout, interval=0.1, what="the overlay over the pattern")

    def _drain(self):
        while True:
            try:
                yield self.pattern_lines.queue.get_nowait()
            except queue.Empty:
                return

    def close(self):
        self.end_all()
        shutil.rmtree(self.folder, ignore_errors=True)

