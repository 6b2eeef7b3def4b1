#!/usr/bin/python3
"""The window's outer rectangle as the screen shows it, watched from another X client.

For each factor, on a 3840 x 2160 screen under openbox: every outer rectangle of the window from
its map on, against the place the rounding rule gives; then the window moved to places of each
residue of the factor and switched between the views there, with every outer rectangle seen
meanwhile. A window that drifts shows more than one top-left corner for one place.

Usage: bench/window_geometry.py [--program VERMANDOL] [--switches N] [--factors 1,1.5,...]
"""

import argparse
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
from harness import PANEL_MINI, Session, device, wait_for, wait_stable  # noqa: E402
from xwatch import MapWatcher  # noqa: E402

SCREEN = (3840, 2160)
LAYOUT_SIZE = (300, 374)


class Cleanups:
    def __init__(self):
        self.calls = []

    def __call__(self, function, *args):
        self.calls.append((function, args))

    def run(self):
        for function, args in reversed(self.calls):
            try:
                function(*args)
            except Exception as error:  # noqa: BLE001 - a measurement goes on
                print(f"cleanup: {error}", file=sys.stderr)


def outers_of(watcher, s):
    life = watcher.window(s.window)
    return life.outers if life else []


def measure(program, factor, switches):
    cleanups = Cleanups()
    try:
        s = Session(cleanups, executable=program, screen=SCREEN, scale=factor,
                    env={"QT_SCALE_FACTOR": str(factor)})
        watcher = MapWatcher(s.env["DISPLAY"])
        cleanups(watcher.stop)
        s.start()
        rest = wait_stable(s.outer_rect, what="the window after the start")
        wait_for(lambda: outers_of(watcher, s)[-1:] == [rest], timeout=5,
                 what="the watcher to see the window at rest")
        expected = ((SCREEN[0] - device(LAYOUT_SIZE[0], factor)) // 2,
                    (SCREEN[1] - device(LAYOUT_SIZE[1], factor)) // 2)
        print(f"factor {factor}: from the map on {outers_of(watcher, s)}; "
              f"rule {expected}, at rest {rest[:2]}")
        step = {1: 1, 1.25: 5, 1.5: 3, 1.75: 7, 2: 2}.get(factor, 3)
        for residue in range(step):
            x, y = 1001 + residue, 601 + residue
            s.run(["xdotool", "windowmove", s.window, str(x), str(y)])
            before = wait_stable(s.outer_rect, what=f"the window moved to {x},{y}")
            seen_from = len(outers_of(watcher, s))
            for _ in range(switches):
                s.move_mouse(0, 0)
                s.click(PANEL_MINI)
                wait_stable(s.outer_rect, period=0.5, what="the window after a switch")
            seen = outers_of(watcher, s)[seen_from:]
            corners = sorted({outer[:2] for outer in [before] + seen})
            print(f"  moved to {x},{y}: at {before}; {switches} switches: "
                  f"top-left corners {corners}, heights {sorted({o[3] for o in seen})}")
    finally:
        cleanups.run()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.environ.get("VERMANDOL_EXE"))
    parser.add_argument("--switches", type=int, default=6)
    parser.add_argument("--factors", default="1,1.25,1.5,1.75,2")
    args = parser.parse_args()
    for text in args.factors.split(","):
        factor = float(text)
        measure(args.program, int(factor) if factor.is_integer() else factor, args.switches)


if __name__ == "__main__":
    main()
