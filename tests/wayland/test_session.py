"""The test session itself: the pointer goes where it is sent, frames show the screen, and the
portal asks once, then starts again from its restore token without asking."""

import unittest

from desktop import Desktop, pattern_colour, wait_for
from portal import PortalScreenCast, ShareDialog
from remote import bus_connection

DARK = "#203040"


class SessionTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def test_pointer_and_frames_meet_at_the_same_pixel(self):
        d = self.desktop
        width, height = d.screen_size()
        frame = d.screen.frame()
        for x, y in [(0, 0), (width - 1, height - 1), (733, 411), (1200, 300)]:
            with self.subTest(at=(x, y)):
                d.move_pointer(x, y)
                wait_for(lambda: d.pattern.pointer == (x, y), 5,
                         what=lambda: f"the pointer at {(x, y)}, seen at {d.pattern.pointer}")
                self.assertEqual(frame.pixel(x, y), pattern_colour(x, y))

    def test_portal_asks_once_then_restores_without_asking(self):
        d = self.desktop
        d.solid(DARK)
        bus = bus_connection(d.env["DBUS_SESSION_BUS_ADDRESS"])
        first = PortalScreenCast(bus)
        self.addCleanup(first.close)
        first.create()
        first.select_sources()
        started = first.start()
        ShareDialog(d.remote, d.screen).accept()
        streams, token = started.wait(20)
        self.assertEqual(len(streams), 1)
        self.assertTrue(token)
        first.close()
        d.screen.wait_for(lambda f: f.pixel(f.width // 2, f.height // 2) == (0x20, 0x30, 0x40),
                          what="the dialog to go")

        again = PortalScreenCast(bus)
        self.addCleanup(again.close)
        again.create()
        again.select_sources(restore_token=token)
        streams, _ = again.start().wait(10)
        self.assertEqual(len(streams), 1)
        frame = d.screen.frame()
        self.assertEqual(frame.pixel(frame.width // 2, frame.height // 2), (0x20, 0x30, 0x40),
                         "a dialog was shown")


if __name__ == "__main__":
    unittest.main()
