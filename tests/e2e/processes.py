"""Ending what a test started, on X11 (harness.py), in the GNOME session (tests/wayland) and in
the headless sway (tests/wlroots)."""

import ctypes
import os
import signal
import subprocess
import time

from waits import wait_for

_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36


def end_process(process, grace):
    """Asks a process that still runs to end, and kills it if it has not after grace seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def end_with_parent(signum=signal.SIGKILL):
    """For preexec_fn: the child gets signum (is killed) when the test's process ends, however
    it ends, also by CTest's timeout, which runs no cleanup."""
    _libc.prctl(PR_SET_PDEATHSIG, signum)


def adopt_orphans():
    """Makes this process the parent of every orphan below it (a child subreaper), so that
    end_descendants finds what a daemon that forked itself away left running."""
    _libc.prctl(PR_SET_CHILD_SUBREAPER, 1)


def descendants(root):
    """Every process whose chain of parents leads to root."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name may hold spaces and parentheses: the fields follow the last ')'.
        ppid = int(stat[stat.rindex(b")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [root]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def end_descendants():
    """Kills every process still running below this one, and reaps them."""
    for _ in range(3):
        rest = descendants(os.getpid())
        if not rest:
            break
        for pid in rest:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        _reap()


class ProcessGroup:
    """What a desktop session of the tests starts: each process logs to NAME.log in the
    group's log_dir, dies with the test's process, and end_all() ends them, the last started
    first, then whatever they left running below this process. `error` is raised, with the
    reason and the process's log, when one cannot start or has ended."""

    error = RuntimeError

    def __init__(self, log_dir, env=None):
        self.log_dir = log_dir
        self.env = env or {}
        self.processes = []

    def spawn(self, args, name=None, env=None, **kwargs):
        name = name or os.path.basename(args[0])
        log = open(os.path.join(self.log_dir, name + ".log"), "ab")
        # Standard error goes to the log also when the caller reads standard output.
        options = dict(stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        options.update(kwargs)
        try:
            process = subprocess.Popen(args, env=env or self.env, preexec_fn=end_with_parent,
                                       **options)
        except OSError as error:
            raise self.error(f"cannot start {args[0]}: {error}") from error
        finally:
            log.close()
        self.processes.append((name, process))
        return process

    def check_alive(self):
        for name, process in self.processes:
            if process.poll() is not None:
                raise self.error(f"{name} ended with {process.returncode}: " + self.log(name))

    def wait_alive(self, condition, timeout, what):
        """wait_for(condition), ended at once by `error` when a process of the group ends."""
        def ready():
            self.check_alive()
            return condition()
        return wait_for(ready, timeout, what=what)

    def log(self, name):
        try:
            with open(os.path.join(self.log_dir, name + ".log"), "rb") as f:
                return f.read()[-3000:].decode(errors="replace")
        except OSError:
            return ""

    def end_all(self):
        for _, process in reversed(self.processes):
            end_process(process, 3)
            for pipe in (process.stdin, process.stdout):
                if pipe:
                    pipe.close()
        end_descendants()

    def close(self):
        self.end_all()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def start_program(test, args, cwd, env):
    """Starts the program under test with its standard streams piped, for test.communicate;
    the test kills it at its end if it still runs."""
    process = subprocess.Popen(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def end():
        if process.poll() is None:
            process.kill()
        process.communicate()

    test.addCleanup(end)
    return process


def _reap(timeout=3.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            time.sleep(0.02)
