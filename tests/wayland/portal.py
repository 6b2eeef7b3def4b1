"""A screen cast through the desktop portal, as a sandbox-free application asks for it.

Used to prove that the session's portal works (the permission dialog, the restore token); the
picker itself has its own client.
"""

import itertools

from gi.repository import Gio, GLib

from remote import call, iterate_until

PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
SCREENCAST = "org.freedesktop.portal.ScreenCast"
MONITOR = 1
CURSOR_METADATA = 4
PERSIST_UNTIL_REVOKED = 2

_tokens = itertools.count(1)


class PortalRefused(Exception):
    """The portal answered a request with a code other than success (1: refused, 2: failed)."""

    def __init__(self, method, code):
        super().__init__(f"{method}: response {code}")
        self.code = code


class PortalScreenCast:
    def __init__(self, bus):
        self.bus = bus
        self.sender = bus.get_unique_name()[1:].replace(".", "_")
        self.session = None

    def _request(self, method, signature, args, options, timeout):
        return self._send(method, signature, args, options, timeout).wait()

    def _send(self, method, signature, args, options, timeout):
        token = f"vermandol_test{next(_tokens)}"
        options = dict(options, handle_token=GLib.Variant("s", token))
        path = f"{PORTAL_PATH}/request/{self.sender}/{token}"
        answer = {}

        def response(_conn, _sender, _path, _iface, _signal, params):
            answer["code"], answer["results"] = params.unpack()

        sub = self.bus.signal_subscribe(PORTAL, "org.freedesktop.portal.Request", "Response",
                                        path, None, Gio.DBusSignalFlags.NONE, response)
        try:
            call(self.bus, PORTAL, PORTAL_PATH, SCREENCAST, method,
                 GLib.Variant(signature, tuple(args) + (options,)), reply="(o)",
                 timeout_ms=int(timeout * 1000))
        except BaseException:
            self.bus.signal_unsubscribe(sub)
            raise
        return _Pending(self.bus, sub, method, answer, timeout)

    def create(self, timeout=20):
        results = self._request("CreateSession", "(a{sv})", (), {
            "session_handle_token": GLib.Variant("s", f"vermandol_session{next(_tokens)}")},
            timeout)
        self.session = results["session_handle"]

    def select_sources(self, restore_token=None, timeout=10):
        options = {"types": GLib.Variant("u", MONITOR),
                   "multiple": GLib.Variant("b", False),
                   "cursor_mode": GLib.Variant("u", CURSOR_METADATA),
                   "persist_mode": GLib.Variant("u", PERSIST_UNTIL_REVOKED)}
        if restore_token:
            options["restore_token"] = GLib.Variant("s", restore_token)
        self._request("SelectSources", "(oa{sv})", (self.session,), options, timeout)

    def start(self, timeout=30):
        """Asks to start; the answer's wait() returns (streams, restore_token) once given,
        which may need a dialog to be answered first."""
        pending = self._send("Start", "(osa{sv})", (self.session, ""), {}, timeout)
        return _Started(pending)

    def available_cursor_modes(self):
        (value,) = call(self.bus, PORTAL, PORTAL_PATH, "org.freedesktop.DBus.Properties", "Get",
                        GLib.Variant("(ss)", (SCREENCAST, "AvailableCursorModes")), reply="(v)")
        return value

    def close(self):
        if self.session:
            try:
                call(self.bus, PORTAL, self.session, "org.freedesktop.portal.Session", "Close",
                     timeout_ms=3000)
            except GLib.Error:
                pass
            self.session = None


class _Pending:
    def __init__(self, bus, subscription, method, answer, timeout):
        self.bus, self.subscription, self.method = bus, subscription, method
        self.answer, self.timeout = answer, timeout

    def done(self):
        GLib.MainContext.default().iteration(False)
        return "code" in self.answer

    def wait(self, timeout=None):
        try:
            iterate_until(lambda: "code" in self.answer, timeout or self.timeout,
                          f"the portal's answer to {self.method}")
        finally:
            self.bus.signal_unsubscribe(self.subscription)
        if self.answer["code"] != 0:
            raise PortalRefused(self.method, self.answer["code"])
        return self.answer["results"]


class _Started:
    def __init__(self, pending):
        self.pending = pending

    def done(self):
        return self.pending.done()

    def wait(self, timeout=None):
        results = self.pending.wait(timeout)
        return results.get("streams", []), results.get("restore_token")


def _light(pixel):
    return min(pixel) >= 200


class ShareDialog:
    """The portal's "Screen Share" dialog on the screen, answered with the remote pointer.

    The dialog stands in the middle of the monitor, or attached to the window that asks when
    the portal can reach it; it is found by its light surface, wider than that window, so the
    screen around it must be dark. Offsets of its parts are from its corners (GTK 4's layout,
    the same in both places)."""

    ROW_FROM_TOP = 176
    ROW_FROM_LEFT = 60
    HEADER_BUTTONS_FROM_TOP = 23
    SHARE_FROM_RIGHT = 47
    CANCEL_FROM_LEFT = 50

    def __init__(self, remote, screen, timeout=20, scale=1):
        self.remote, self.screen = remote, screen
        frame = screen.wait_for(self.find, timeout, what="the Screen Share dialog")
        self.left, self.top, self.right = self.find(frame)
        # The offsets grow with the monitor's scale.
        for name in ("ROW_FROM_TOP", "ROW_FROM_LEFT", "HEADER_BUTTONS_FROM_TOP",
                     "SHARE_FROM_RIGHT", "CANCEL_FROM_LEFT"):
            setattr(self, name, round(getattr(ShareDialog, name) * scale))

    @staticmethod
    def find(frame):
        """(left, top, right) of the dialog in the frame, or None."""
        cy = frame.height // 2
        left = next((x for x in range(frame.width) if _light(frame.pixel(x, cy))), None)
        if left is None:
            return None
        right = next(x for x in range(frame.width - 1, left - 1, -1)
                     if _light(frame.pixel(x, cy)))
        # Left of the Cancel button's text, right of the rounded corner.
        top = cy
        while top > 0 and _light(frame.pixel(left + 14, top - 1)):
            top -= 1
        if right - left < 400 or cy - top < 100:
            return None
        return left, top, right

    def _share_enabled(self, frame):
        # The suggested action turns from pale to full blue once a monitor is chosen; looked
        # at inside the button, above its text.
        r, g, b = frame.pixel(self.right - self.SHARE_FROM_RIGHT,
                              self.top + round(10 * self.HEADER_BUTTONS_FROM_TOP / 23))
        return b > 150 and r < 100

    def _click_until(self, x, y, done, what, attempts=5):
        # GTK may not take the first click on a surface that the pointer has just entered:
        # click until the dialog shows that the click was taken.
        self.remote.move(x, y)
        for _ in range(attempts):
            self.remote.button(True)
            self.remote.button(False)
            try:
                return self.screen.wait_for(done, 2, what=what, keep_on_failure=False)
            except AssertionError:
                continue
        raise AssertionError(f"{attempts} clicks at {(x, y)} did not give {what}")

    def _gone(self, frame):
        return self.find(frame) is None

    def accept(self):
        self._click_until(self.left + self.ROW_FROM_LEFT, self.top + self.ROW_FROM_TOP,
                          self._share_enabled, "the Share button enabled")
        self._click_until(self.right - self.SHARE_FROM_RIGHT,
                          self.top + self.HEADER_BUTTONS_FROM_TOP, self._gone,
                          "the dialog closed")

    def refuse(self):
        self._click_until(self.left + self.CANCEL_FROM_LEFT,
                          self.top + self.HEADER_BUTTONS_FROM_TOP, self._gone,
                          "the dialog closed")
