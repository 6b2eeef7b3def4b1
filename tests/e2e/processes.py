"""Ending what a test started, on X11 (harness.py) and in the GNOME session (tests/wayland)."""

import subprocess


def end_process(process, grace):
    """Asks a process that still runs to end, and kills it if it has not after grace seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
