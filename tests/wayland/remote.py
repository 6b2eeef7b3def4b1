"""The user's hands and eyes in the GNOME session: mutter's remote-desktop and screen-cast APIs.

RemoteDesktop moves the pointer, clicks and types through org.gnome.Mutter.RemoteDesktop; the
screen-cast stream that absolute pointer motion needs is also the source of the frames that
Screen reads (org.gnome.Mutter.ScreenCast needs no permission dialog).
"""

import os
import time

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gio, GLib, Gst  # noqa: E402

BTN_LEFT = 0x110


def bus_connection(address):
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def call(bus, name, path, interface, method, args=None, reply=None, timeout_ms=10000, fds=None):
    if fds is not None:
        result, out_fds = bus.call_with_unix_fd_list_sync(
            name, path, interface, method, args, GLib.VariantType(reply) if reply else None,
            Gio.DBusCallFlags.NONE, timeout_ms, fds, None)
        return result.unpack() if result else None, out_fds
    result = bus.call_sync(name, path, interface, method, args,
                           GLib.VariantType(reply) if reply else None, Gio.DBusCallFlags.NONE,
                           timeout_ms, None)
    return result.unpack() if result else None


def iterate_until(condition, timeout, what):
    """Runs the default GLib context (D-Bus signals) until condition() is true."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        context.iteration(False) or time.sleep(0.01)


class RemoteDesktop:
    """A mutter remote-desktop session with a screen cast of the monitor."""

    def __init__(self, bus, connector="Meta-0", cursor_mode=0):
        self.bus = bus
        rd = "org.gnome.Mutter.RemoteDesktop"
        sc = "org.gnome.Mutter.ScreenCast"
        (self.session,) = call(bus, rd, "/org/gnome/Mutter/RemoteDesktop", rd, "CreateSession",
                               reply="(o)")
        session_id = self._get(rd, self.session, rd + ".Session", "SessionId")
        (self.cast,) = call(bus, sc, "/org/gnome/Mutter/ScreenCast", sc, "CreateSession",
                            GLib.Variant("(a{sv})", ({"remote-desktop-session-id":
                                                      GLib.Variant("s", session_id)},)),
                            reply="(o)")
        (self.stream,) = call(bus, sc, self.cast, sc + ".Session", "RecordMonitor",
                              GLib.Variant("(sa{sv})", (connector, {
                                  "cursor-mode": GLib.Variant("u", cursor_mode)})),
                              reply="(o)")
        self.node = None

        def added(_conn, _sender, _path, _iface, _signal, params):
            (self.node,) = params.unpack()

        self._sub = bus.signal_subscribe(sc, sc + ".Stream", "PipeWireStreamAdded", self.stream,
                                         None, Gio.DBusSignalFlags.NONE, added)
        call(bus, rd, self.session, rd + ".Session", "Start")
        iterate_until(lambda: self.node is not None, 10, "the screen cast's PipeWire node")

    def _get(self, name, path, interface, prop):
        (value,) = call(self.bus, name, path, "org.freedesktop.DBus.Properties", "Get",
                        GLib.Variant("(ss)", (interface, prop)), reply="(v)")
        return value

    def _notify(self, method, signature, *args):
        call(self.bus, "org.gnome.Mutter.RemoteDesktop", self.session,
             "org.gnome.Mutter.RemoteDesktop.Session", method, GLib.Variant(signature, args))

    def move(self, x, y):
        self._notify("NotifyPointerMotionAbsolute", "(sdd)", self.stream, float(x), float(y))

    def button(self, pressed, button=BTN_LEFT):
        self._notify("NotifyPointerButton", "(ib)", button, pressed)

    def click(self, x=None, y=None):
        if x is not None:
            self.move(x, y)
        self.button(True)
        self.button(False)

    def keysym(self, keysym, pressed=None):
        if pressed is None:
            self._notify("NotifyKeyboardKeysym", "(ub)", keysym, True)
            self._notify("NotifyKeyboardKeysym", "(ub)", keysym, False)
        else:
            self._notify("NotifyKeyboardKeysym", "(ub)", keysym, pressed)

    def close(self):
        self.bus.signal_unsubscribe(self._sub)
        try:
            call(self.bus, "org.gnome.Mutter.RemoteDesktop", self.session,
                 "org.gnome.Mutter.RemoteDesktop.Session", "Stop", timeout_ms=3000)
        except GLib.Error:
            pass


class Frame:
    """One frame of the screen, RGB, pixels by absolute coordinates."""

    def __init__(self, width, height, stride, data):
        self.width, self.height, self.stride, self.data = width, height, stride, data

    def pixel(self, x, y):
        offset = y * self.stride + x * 3
        return tuple(self.data[offset:offset + 3])

    def area(self, rect):
        """The pixels of rect, row by row, for telling whether a drawing changed."""
        left, top, width, height = rect
        return b"".join(self.data[y * self.stride + left * 3:y * self.stride + (left + width) * 3]
                        for y in range(top, top + height))

    def colours(self, rect):
        left, top, width, height = rect
        return {self.pixel(x, y)
                for y in range(top, top + height) for x in range(left, left + width)}

    def save_png(self, path):
        import zlib
        import struct
        rows = b"".join(b"\0" + self.data[y * self.stride:y * self.stride + self.width * 3]
                        for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n"
                    + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0,
                                                 0, 0))
                    + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


class Screen:
    """Frames of a PipeWire node, kept by GStreamer; the newest is read on demand.

    A static screen sends no frames, so the last one received stays the current one."""

    def __init__(self, node, runtime_dir, failure_dir=None):
        # libpipewire in this process finds the session's daemon through this variable.
        os.environ["PIPEWIRE_RUNTIME_DIR"] = runtime_dir
        Gst.init(None)
        self.pipeline = Gst.parse_launch(
            f"pipewiresrc path={node} always-copy=true ! videoconvert ! "
            "video/x-raw,format=RGB ! appsink name=sink max-buffers=1 drop=true sync=false")
        self.sink = self.pipeline.get_by_name("sink")
        self.pipeline.set_state(Gst.State.PLAYING)
        self.last = None
        self.failure_dir = failure_dir
        self.failures = 0

    def keep_failure(self):
        """Saves the current frame into failure_dir, when there is one; returns its path."""
        if not self.failure_dir or self.last is None:
            return None
        self.failures += 1
        path = os.path.join(self.failure_dir, f"failure-{self.failures}.png")
        self.last.save_png(path)
        return path

    def _pull(self, timeout_ns):
        sample = self.sink.emit("try-pull-sample", timeout_ns)
        if sample is None:
            return False
        caps = sample.get_caps().get_structure(0)
        width, height = caps.get_value("width"), caps.get_value("height")
        buffer = sample.get_buffer()
        ok, info = buffer.map(Gst.MapFlags.READ)
        if not ok:
            return False
        try:
            data = bytes(info.data)
        finally:
            buffer.unmap(info)
        self.last = Frame(width, height, len(data) // height, data)
        return True

    def frame(self, timeout=10.0):
        """The newest frame; waits for the first one."""
        while self._pull(0):
            pass
        if self.last is None:
            deadline = time.monotonic() + timeout
            while not self._pull(100 * Gst.MSECOND):
                self._check_errors()
                if time.monotonic() > deadline:
                    raise AssertionError(f"no frame from the screen cast within {timeout} s")
        return self.last

    def _check_errors(self):
        message = self.pipeline.get_bus().pop_filtered(Gst.MessageType.ERROR)
        if message:
            error, debug = message.parse_error()
            raise AssertionError(f"screen cast reader: {error.message} ({debug})")

    def wait_for(self, condition, timeout=10.0, what="the screen", keep_on_failure=True):
        """Waits until condition(frame) is true for a new frame or the current one; returns
        that frame. On failure the last frame is kept (keep_failure)."""
        deadline = time.monotonic() + timeout
        while True:
            frame = self.frame(timeout)
            if condition(frame):
                return frame
            if time.monotonic() > deadline:
                kept = self.keep_failure() if keep_on_failure else None
                raise AssertionError(f"timed out after {timeout} s waiting for {what}"
                                     + (f" (screen: {kept})" if kept else ""))
            self._pull(50 * Gst.MSECOND)

    def pause(self):
        """Disconnects from the stream, so that the compositor records no frames for it."""
        self.pipeline.set_state(Gst.State.NULL)
        self.last = None

    def resume(self):
        self.pipeline.set_state(Gst.State.PLAYING)

    def close(self):
        self.pipeline.set_state(Gst.State.NULL)
