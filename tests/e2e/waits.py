"""Waits of the end-to-end tests, on X11 (harness.py) and in the GNOME session (tests/wayland):
each polls a condition until a deadline, and fails saying what it waited for."""

import time


def wait_for(condition, timeout=15.0, interval=0.05, what="condition"):
    """Polls until condition() returns a true value, which it returns; fails after timeout.

    what names the condition in the failure; a callable is asked at the time of failure.
    """
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(
                f"timed out after {timeout} s waiting for {what() if callable(what) else what}")
        time.sleep(interval)


def wait_stable(read, period=0.8, timeout=15.0, what="a stable value"):
    """Waits until read() gives the same value for period seconds (longer than the window's own
    settling after a request of the program), and returns that value."""
    seen = {"value": read(), "since": time.monotonic()}

    def settled():
        value = read()
        if value != seen["value"]:
            seen["value"], seen["since"] = value, time.monotonic()
        return time.monotonic() - seen["since"] >= period

    wait_for(settled, timeout=timeout, interval=0.05, what=what)
    return seen["value"]


def wait_for_value(read, expected, timeout, what, tell, interval=0.1, wait=None):
    """Waits until read() equals expected; the failure adds tell(the value read last).

    wait is the loop that asks, wait(condition, timeout, what=...): wait_for polling every
    interval by default. A caller whose reads come at a pace of their own (the screen cast's
    frames) hands in its loop, and read then takes what that loop passes to its condition."""
    seen = {}

    def holds(*args):
        seen["last"] = read(*args)
        return seen["last"] == expected

    if wait is None:
        def wait(condition, timeout, what):
            return wait_for(condition, timeout, interval, what=what)
    try:
        wait(holds, timeout, what=what)
    except AssertionError as error:
        if "last" not in seen:
            raise
        raise AssertionError(f"{error}; {tell(seen['last'])}") from None


def wait_for_clipboard(read, expected, timeout=10.0):
    """Waits until read(), the clipboard as another program reads it, holds expected."""
    wait_for_value(read, expected, timeout, f"clipboard {expected!r}",
                   lambda held: f"it holds {held!r}")


def wait_for_one_colour(read, colour, timeout, what, wait=None):
    """Waits until read(), the colours inside a control, is the given colour alone."""
    wait_for_value(read, {tuple(colour)}, timeout, what or f"colour {colour}",
                   lambda shown: f"the control shows {sorted(shown)[:6]}", wait=wait)
