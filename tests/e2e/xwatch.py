"""Watches the X server from the inside: what a window looked like at the moment it was mapped.

Polling with xprop or xwininfo comes too late for the first few milliseconds of a window; a
client of its own that listens to the server's events sees every map and every change of title
or size as it happens. Python's ctypes on libX11, so the tests need nothing beyond the standard
library.
"""

import ctypes
import ctypes.util
import select
import struct
import threading

_CREATE_NOTIFY, _MAP_NOTIFY, _REPARENT_NOTIFY, _CONFIGURE_NOTIFY, _PROPERTY_NOTIFY = (
    16, 19, 21, 22, 28)
_STRUCTURE_NOTIFY_MASK = 1 << 17
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_PROPERTY_CHANGE_MASK = 1 << 22

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_void_p)]

# A window may be gone by the time it is asked about: the error is ignored instead of ending
# the test process, as Xlib's default handler would.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = _ERROR_HANDLER(lambda display, event: 0)
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_x11.XSetErrorHandler(_ignore_errors)


def _outer(raw):
    """A window's rectangle with its border, from a CreateNotify or a ConfigureNotify."""
    x, y, width, height, border = struct.unpack_from("iiiii", raw, 48)
    return x, y, width + 2 * border, height + 2 * border


class WindowLife:
    """One top-level window of a client: its title and client size when it was mapped, and
    every title and size it had from then on, in order; and every outer rectangle its frame
    had, from the frame's first one on."""

    def __init__(self):
        self.mapped = None  # (title, width, height) at the first map
        self.titles = []
        self.sizes = []
        # (left, top, width, height) of the window manager's frame, its border included, as
        # each of the frame's configures left it: what the screen showed, moment by moment.
        self.outers = []
        # As the last event that carries it said: asked of the server, the size would be the
        # one of the moment this client, running behind, gets to the event.
        self.size = None


class MapWatcher:
    """Records the top-level windows that appear on a display, from before they are mapped.

    Start it before the program; it runs in a thread of its own until stop()."""

    def __init__(self, display_name):
        self._display = _x11.XOpenDisplay(display_name.encode())
        if not self._display:
            raise AssertionError(f"cannot open display {display_name}")
        self._root = _x11.XDefaultRootWindow(self._display)
        self._net_wm_name = _x11.XInternAtom(self._display, b"_NET_WM_NAME", 0)
        self._wm_name = _x11.XInternAtom(self._display, b"WM_NAME", 0)
        _x11.XSelectInput(self._display, self._root, _SUBSTRUCTURE_NOTIFY_MASK)
        _x11.XFlush(self._display)
        self._windows = {}
        # The window manager's frames, children of the root: the client window each holds, the
        # rectangle of each, and those mapped.
        self._client_of_frame = {}
        self._frame_outer = {}
        self._mapped_frames = set()
        self._lock = threading.Lock()
        self._stopping = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def window(self, window_id):
        """The life of a window so far, or None when it was never seen."""
        with self._lock:
            life = self._windows.get(int(window_id))
            if life is None:
                return None
            copy = WindowLife()
            copy.mapped, copy.titles, copy.sizes = life.mapped, list(life.titles), list(life.sizes)
            copy.outers = list(life.outers)
            return copy

    def stop(self):
        self._stopping.set()
        self._thread.join(10)
        _x11.XCloseDisplay(self._display)

    def _run(self):
        fd = _x11.XConnectionNumber(self._display)
        event = (ctypes.c_long * 24)()
        while not self._stopping.is_set():
            if not _x11.XPending(self._display):
                select.select([fd], [], [], 0.05)
                continue
            _x11.XNextEvent(self._display, ctypes.byref(event))
            self._handle(bytes(event))

    def _handle(self, raw):
        kind = struct.unpack_from("i", raw, 0)[0]
        if kind == _CREATE_NOTIFY:
            parent, window = struct.unpack_from("LL", raw, 32)
            if parent == self._root:
                self._frame_outer[window] = _outer(raw)
                # Everything the window does from here on, its map included.
                _x11.XSelectInput(self._display, window,
                                  _STRUCTURE_NOTIFY_MASK | _PROPERTY_CHANGE_MASK)
                _x11.XFlush(self._display)
                life = WindowLife()
                life.size = struct.unpack_from("ii", raw, 56)
                with self._lock:
                    self._windows[window] = life
            return
        if kind == _REPARENT_NOTIFY:
            # The window manager takes a window into its frame before it maps it, and the
            # window may be mapped before this client could ask for its events: the window as
            # it asked to be mapped.
            event_window, window, parent = struct.unpack_from("LLL", raw, 32)
            if event_window != self._root:
                return
            with self._lock:
                self._client_of_frame[parent] = window
        elif kind == _MAP_NOTIFY:
            event_window, window = struct.unpack_from("LL", raw, 32)
            if event_window == self._root and window in self._client_of_frame:
                self._mapped_frames.add(window)
                self._record_outer(window)
                return
            if event_window != window:
                return
        elif kind == _CONFIGURE_NOTIFY:
            # Reported by the root while the window is its child (before its own events were
            # asked for), then by the window itself.
            event_window, window = struct.unpack_from("LL", raw, 32)
            if event_window == self._root:
                self._frame_outer[window] = _outer(raw)
                if window in self._mapped_frames:
                    self._record_outer(window)
                if window in self._client_of_frame:
                    return
            if event_window not in (window, self._root):
                return
        elif kind == _PROPERTY_NOTIFY:
            window, atom = struct.unpack_from("LL", raw, 32)
            if atom not in (self._net_wm_name, self._wm_name):
                return
        else:
            return
        with self._lock:
            life = self._windows.get(window)
        if life is None:
            return
        title = self._title(window)
        with self._lock:
            if kind == _CONFIGURE_NOTIFY:
                life.size = struct.unpack_from("ii", raw, 56)
            size = life.size
            if kind in (_MAP_NOTIFY, _REPARENT_NOTIFY) and life.mapped is None:
                life.mapped = (title,) + size
            if life.mapped is not None:
                if not life.titles or life.titles[-1] != title:
                    life.titles.append(title)
                if not life.sizes or life.sizes[-1] != size:
                    life.sizes.append(size)

    def _record_outer(self, frame):
        outer = self._frame_outer.get(frame)
        with self._lock:
            life = self._windows.get(self._client_of_frame[frame])
            if life is not None and outer is not None and life.outers[-1:] != [outer]:
                life.outers.append(outer)

    def _title(self, window):
        for atom in (self._net_wm_name, self._wm_name):
            actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
            count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
            status = _x11.XGetWindowProperty(
                self._display, window, atom, 0, 4096, 0, 0, ctypes.byref(actual_type),
                ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                ctypes.byref(data))
            if status != 0 or not data.value:
                continue
            text = ctypes.string_at(data.value, count.value) if actual_format.value == 8 else b""
            _x11.XFree(data.value)
            if text:
                return text.decode("utf-8", errors="replace")
        return ""
