"""A headless GNOME Wayland session of its own, for tests.

GnomeSession starts a private D-Bus session bus, mutter as a headless Wayland compositor with one
virtual monitor (and XWayland), PipeWire with WirePlumber, and lets the bus start the desktop
portal and its GNOME back end when first asked. All of it runs with a private HOME and
XDG_RUNTIME_DIR, and all of it ends when the session closes, also when the test fails or is
killed: this process adopts every orphan of the session (a child subreaper), its direct children
die with it, and close() ends every process below it.
"""

import os
import shutil
import subprocess
import sys
import tempfile

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

# The waits and the end of a process are the X11 tests' own (tests/e2e).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from processes import ProcessGroup, adopt_orphans, descendants  # noqa: E402
from waits import wait_for  # noqa: E402

class SessionError(RuntimeError):
    """The session could not be started; the message says which part and why."""


REQUIRED_PROGRAMS = ("dbus-daemon", "mutter", "Xwayland", "pipewire", "wireplumber")
REQUIRED_FILES = ("/usr/libexec/xdg-desktop-portal", "/usr/libexec/xdg-desktop-portal-gnome")


class GnomeSession(ProcessGroup):
    error = SessionError

    def __init__(self, width=1920, height=1080, x11=True, screen_cast_portal=True,
                 log_dir=None, scale=None):
        """screen_cast_portal=False gives the portal no back ends, as on a desktop whose portal
        has no screen casts. scale (1.25, 1.5, 2) scales the monitor the way GNOME's fractional
        scaling does: mutter's framebuffer scaling, with XWayland at the logical size."""
        self.width, self.height = width, height
        self.scale = scale
        self.x11 = x11
        self.screen_cast_portal = screen_cast_portal
        self.folder = tempfile.mkdtemp(prefix="vermandol-wayland-")
        # VERMANDOL_WAYLAND_LOGS keeps the logs of every process for a look after the test.
        kept = log_dir or os.environ.get("VERMANDOL_WAYLAND_LOGS")
        super().__init__(tempfile.mkdtemp(prefix="session-", dir=kept) if kept else self.folder)
        self._closed = False
        self._connection = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    # Start and end.

    def _start(self):
        missing = [p for p in REQUIRED_PROGRAMS if not shutil.which(p)]
        missing += [f for f in REQUIRED_FILES if not os.path.exists(f)]
        if missing:
            raise SessionError("missing for the GNOME Wayland session: " + ", ".join(missing)
                               + " (scripts/deps.sh test installs them)")
        adopt_orphans()
        runtime = os.path.join(self.folder, "runtime")
        home = os.path.join(self.folder, "home")
        os.mkdir(runtime, 0o700)
        os.mkdir(home, 0o700)
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "DBUS_", "WAYLAND_", "PIPEWIRE_", "QT_", "GDK_"))
               and key not in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER")}
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_STATE_HOME=os.path.join(home, ".local/state"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_TYPE="wayland",
                   XDG_SESSION_DESKTOP="gnome", WAYLAND_DISPLAY="wayland-0",
                   GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1", GTK_A11Y="none",
                   LC_ALL="C.UTF-8")
        if self.scale is not None:
            # The memory back end cannot be preset: mutter reads its experimental features
            # from a key file of the private HOME instead.
            settings = os.path.join(env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
            os.makedirs(settings)
            with open(os.path.join(settings, "keyfile"), "w") as f:
                f.write("[org/gnome/mutter]\n"
                        "experimental-features=['scale-monitor-framebuffer']\n")
            env["GSETTINGS_BACKEND"] = "keyfile"
        if not self.screen_cast_portal:
            env["XDG_DESKTOP_PORTAL_DIR"] = os.path.join(self.folder, "no-portals")
            os.mkdir(env["XDG_DESKTOP_PORTAL_DIR"])
        self.env = env
        bus = os.path.join(runtime, "bus")
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
        # The bus starts the portals on demand with its own environment, which is this one.
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--nosyslog",
                    "--address=unix:path=" + bus], name="dbus-daemon")
        self._wait(lambda: os.path.exists(bus), 10, "the session bus")
        mutter = ["mutter", "--headless", "--wayland", "--wayland-display", "wayland-0",
                  "--virtual-monitor", f"{self.width}x{self.height}"]
        if not self.x11:
            mutter.append("--no-x11")
        self.spawn(mutter, name="mutter")
        self.wait_for_bus_name("org.gnome.Mutter.RemoteDesktop", 30)
        if self.scale is not None:
            self._apply_scale()
        self.spawn(["pipewire"], name="pipewire")
        self._wait(lambda: os.path.exists(os.path.join(runtime, "pipewire-0")), 10,
                   "the PipeWire socket")
        self.spawn(["wireplumber"], name="wireplumber")
        if self.x11:
            self.env["DISPLAY"] = self._wait(self._x_display, 30, "XWayland's display")
            self.env["XAUTHORITY"] = self._wait(self._x_authority, 10,
                                                "XWayland's authority file")
            # What GNOME's session manager does: the programs that the bus starts (the portal's
            # dialogs) reach XWayland, and so can stand above the X11 window that asks.
            self._bus("UpdateActivationEnvironment", "(a{ss})", ({
                name: self.env[name] for name in ("DISPLAY", "XAUTHORITY")},), None)

    def _apply_scale(self):
        """Gives the virtual monitor the scale, as the display settings would, for this run."""
        display_config = ("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                          "org.gnome.Mutter.DisplayConfig")
        serial, monitors, _, _ = self._call(*display_config, "GetCurrentState", None,
                                            "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})"
                                            "a{sv})")
        (connector, *_), modes, _ = monitors[0]
        mode = next((m for m in modes if m[6].get("is-current")), modes[0])
        scale = min(mode[5], key=lambda s: abs(s - self.scale))
        if abs(scale - self.scale) > 0.01:
            raise SessionError(f"mutter offers no scale {self.scale} for {mode[0]}: {mode[5]}")
        self._call(*display_config, "ApplyMonitorsConfig", GLib.Variant(
            "(uua(iiduba(ssa{sv}))a{sv})",
            (serial, 1, [(0, 0, scale, 0, True, [(connector, mode[0], {})])], {})), None)

    def _x_display(self):
        # mutter opens XWayland's display on the first free number; the lock file tells ours.
        for number in range(0, 64):
            if os.path.exists(f"/tmp/.X11-unix/X{number}") and self._owned_by_us(number):
                return f":{number}"
        return None

    def _wait(self, condition, timeout, what):
        try:
            return self.wait_alive(condition, timeout, what)
        except AssertionError as error:
            raise SessionError(f"{error}; logs: " + "; ".join(
                f"{name}: {self.log(name)[-600:]}" for name, _ in self.processes)) from None

    def _x_authority(self):
        runtime = self.env["XDG_RUNTIME_DIR"]
        names = [n for n in os.listdir(runtime) if n.startswith(".mutter-Xwaylandauth.")]
        return os.path.join(runtime, names[0]) if names else None

    @staticmethod
    def _owned_by_us(number):
        # mutter reserves the display with a lock file holding its own or XWayland's pid.
        try:
            with open(f"/tmp/.X{number}-lock") as f:
                pid = int(f.read().strip())
        except (OSError, ValueError):
            return False
        return pid in descendants(os.getpid())

    def close(self):
        if self._closed:
            return
        self._closed = True
        if self._connection is not None:
            self._connection.close_sync(None)
        # What the test started first, then the session's own processes in reverse order;
        # what remains (XWayland, the portals that the bus started) is killed after them.
        self.end_all()
        shutil.rmtree(self.folder, ignore_errors=True)


    # The bus.

    def _bus(self, method, signature, args, reply):
        return self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          method, GLib.Variant(signature, args), reply)

    def _call(self, name, path, interface, method, args, reply):
        if self._connection is None:
            self._connection = Gio.DBusConnection.new_for_address_sync(
                self.env["DBUS_SESSION_BUS_ADDRESS"],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        result = self._connection.call_sync(
            name, path, interface, method, args, GLib.VariantType(reply) if reply else None,
            Gio.DBusCallFlags.NONE, 10000, None)
        return result.unpack() if result else None

    def wait_for_bus_name(self, name, timeout):
        self._wait(lambda: self._bus("NameHasOwner", "(s)", (name,), "(b)")[0], timeout,
                   f"{name} on the session bus")
