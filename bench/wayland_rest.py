#!/usr/bin/python3
"""CPU at rest in a headless GNOME Wayland session: the picker beside the compositor's own cost.

Phases of the same length in one session, each measured after settling: a static screen and a
screen that changes ten times a second (the test pattern window blinking), first without the
picker, then with it: sampling (permission granted, the pointer resting outside its window after
a capture) with its window active and the focus in its decimal field, as users have it; paused
by a click into that field, which stops its screen cast; resumed by a move over the window; and
sampling with another window active. After a click into the field its caret blinks until the
caret timeout (10 s, as this session sets none), so those phases settle longer. For each phase:
CPU seconds of the picker, mutter, XWayland (started with the picker's window), PipeWire and
WirePlumber. The blinking window's own cost is left out: it is the same in all.

Usage: bench/wayland_rest.py --program VERMANDOL --pattern SCREEN_PATTERN [--seconds N]
"""

import argparse
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "wayland"))
from desktop import Desktop  # noqa: E402
from picker import EDIT1, PANEL2, Picker, rgb  # noqa: E402

STATIC = "123456"
BLINK = "blink 123456 654321 100"
REST = (1900, 1060)
HZ = os.sysconf("SC_CLK_TCK")
# Each phase is measured after this many seconds in its state, as scripts/perf does on X11; a
# phase that follows a click into the field waits for its caret to rest.
SETTLE = 5
CARET_REST = 12


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", "rb") as f:
                    stat = f.read()
            except OSError:
                continue
            if int(stat[stat.rindex(b")") + 2:].split()[1]) == pid:
                found.append(int(entry))
    return found


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return None


def cpu(pid):
    """(CPU seconds from utime + stime, {thread: nanoseconds on a CPU} from schedstat)."""
    with open(f"/proc/{pid}/stat", "rb") as f:
        fields = f.read().rsplit(b")", 1)[1].split()
    threads = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                threads[task] = int(f.read().split()[0])
        except OSError:
            pass
    return (int(fields[11]) + int(fields[12])) / HZ, threads


def measure(processes, seconds):
    """CPU seconds of each process over the time: (from stat, from the schedstat of the
    threads living at the end, counted from the start or from their own start)."""
    processes = dict(processes)
    before = {name: cpu(pid) for name, pid in processes.items()}
    time.sleep(seconds)
    result = {}
    for name, pid in processes.items():
        stat, threads = cpu(pid)
        ns = sum(value - before[name][1].get(task, 0) for task, value in threads.items())
        result[name] = (stat - before[name][0], ns / 1e9)
    return result


def phase(results, name, processes, seconds, settle=SETTLE):
    time.sleep(settle)
    results[name] = measure(processes, seconds)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--pattern", required=True)
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()
    os.environ["VERMANDOL_EXE"] = os.path.abspath(args.program)
    os.environ["VERMANDOL_TEST_PATTERN"] = os.path.abspath(args.pattern)

    results = {}
    with Desktop() as d:
        rows = {name: process.pid for name, process in d.session.processes
                if name in ("mutter", "pipewire", "wireplumber")}
        d.solid(STATIC)
        # The tests' own screen cast would make mutter record frames for it too.
        d.screen.pause()
        phase(results, "static, no picker", rows, args.seconds)
        d.pattern.command(BLINK)
        phase(results, "10 Hz, no picker", rows, args.seconds)
        d.pattern.command("solid " + STATIC)
        d.screen.resume()

        picker = Picker(d)
        picker.start()
        picker.answer_dialog(accept=True)
        picker.wait_until_sampling()
        picker.move(*REST)
        picker.wait_for_control_colour(PANEL2, rgb("#" + STATIC), what="the capture")
        d.screen.pause()
        rows["Xwayland"] = next(pid for pid in children_of(rows["mutter"])
                                if name_of(pid) == "Xwayland")
        rows["vermandol"] = picker.process.pid
        phase(results, "static, picker active", rows, args.seconds, CARET_REST)
        d.pattern.command(BLINK)
        phase(results, "10 Hz, picker active", rows, args.seconds)
        # Entering the field pauses sampling, and the screen cast with it.
        d.pattern.command("solid " + STATIC)
        picker.click(EDIT1)
        phase(results, "static, picker paused", rows, args.seconds, CARET_REST)
        d.pattern.command(BLINK)
        phase(results, "10 Hz, picker paused", rows, args.seconds)
        # A move over the window resumes both; the pointer rests outside it again.
        d.pattern.command("solid " + STATIC)
        picker.move_over_free_surface()
        picker.move(*REST)
        phase(results, "static, picker resumed", rows, args.seconds)
        d.pattern.command(BLINK)
        phase(results, "10 Hz, picker resumed", rows, args.seconds)
        # A click elsewhere makes the picker's window inactive.
        d.remote.click(*REST)
        phase(results, "10 Hz, picker inactive", rows, args.seconds)
        d.pattern.command("solid " + STATIC)
        phase(results, "static, picker inactive", rows, args.seconds)

    print(f"CPU seconds over {args.seconds:g} s, utime+stime / schedstat; 1920x1080 virtual "
          "monitor, no GPU")
    print(f"{'':<24}" + "".join(f"{name:>16}" for name in rows))
    for phase_name, figures in results.items():
        cells = [f"{figures[n][0]:>7.2f} / {figures[n][1]:>5.3f}" if n in figures else "-"
                 for n in rows]
        print(f"{phase_name:<24}" + "".join(f"{cell:>16}" for cell in cells))


if __name__ == "__main__":
    main()
