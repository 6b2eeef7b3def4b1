"""The screen-cast permission: asked once and kept for the next start; and a screen that cannot
be read (the user refuses, or the portal has no screen casts) is explained while the window
keeps working."""

import os
import unittest

from desktop import Desktop, wait_for
from picker import EDIT2, PANEL2, PANEL_HEXA, Picker, rgb
from portal import ShareDialog

DARK = "#203040"


class PermissionTest(unittest.TestCase):
    def desktop(self, **session_options):
        d = Desktop(**session_options)
        self.addCleanup(d.close)
        # The dialog is found on a dark screen.
        d.solid(DARK)
        return d

    def test_restart_reuses_the_permission_without_asking(self):
        d = self.desktop()
        p = Picker(d)
        p.start()
        p.answer_dialog(accept=True)
        p.wait_until_sampling()
        self.assertTrue(os.path.getsize(p.token_path))
        p.close()

        p.start()
        # Nobody answers a dialog now: the readout can only follow with the kept permission.
        d.solid("#C80C05")
        p.wait_until_sampling()
        self.assertIsNone(ShareDialog.find(d.screen.frame()), "a dialog is shown")

    def test_window_is_held_above_only_once_the_dialog_is_answered(self):
        # A window held above while the dialog is shown covers part of it on desktops that
        # keep such windows above dialogs.
        d = self.desktop()
        p = Picker(d)
        p.start()
        dialog = ShareDialog(d.remote, d.screen)

        def above():
            return "_NET_WM_STATE_ABOVE" in d.run(["xprop", "-id", p.window, "_NET_WM_STATE"])

        self.assertFalse(above(), "held above while the dialog is shown")
        dialog.accept()
        wait_for(above, 10, what="the window held above")

    def test_refusal_is_explained_and_the_window_stays_usable(self):
        d = self.desktop()
        p = Picker(d)
        p.start()
        p.answer_dialog(accept=False)
        self.check_explained_and_usable(d, p)

    def test_portal_without_screen_casts_is_explained_and_the_window_stays_usable(self):
        d = self.desktop(screen_cast_portal=False)
        p = Picker(d)
        p.start()
        self.check_explained_and_usable(d, p)

    def check_explained_and_usable(self, d, p):
        # The live readout says why it cannot run once it starts.
        p.move_over_free_surface()
        # Its text is no X property to read (a message box copies it on Ctrl+C only on
        # Windows): its title and its owner are.
        # Without screen casts the portal's answer waits for the portal itself to start, which a
        # loaded machine can stretch well past a few seconds.
        box = wait_for(p.message_box, 40, what="the message box titled Vermandol")
        self.assertIn(f"window id # {int(p.window):#x}",
                      d.run(["xprop", "-id", box, "WM_TRANSIENT_FOR"]))
        p.key("Return")
        wait_for(lambda: p.message_box() is None, 10, what="the message box to close")

        # Sampling finds no screen to read, and says so no second time.
        for point in [(100, 100), (400, 300), (100, 120)]:
            p.move(*point)
        # Typing and copying a colour need no screen.
        p.click(EDIT2)
        p.type_text("ff8000")
        p.key("Return")
        p.wait_for_control_colour(PANEL2, rgb("#FF8000"), what="the typed colour")
        p.set_clipboard(b"not yet copied")
        p.click(PANEL_HEXA)
        p.wait_for_clipboard(b"#FF8000")
        self.assertIsNone(p.message_box(), "the message came twice")

        p.close()
        with open(os.path.join(p.folder, "vermandol.ini"), "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[0], b"2000")
        self.assertFalse(os.path.exists(p.token_path))


if __name__ == "__main__":
    unittest.main()
