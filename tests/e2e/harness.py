"""Runs the built programs as a user does, on an X server of the test's own.

Each XServer is a fresh Xvfb (with the openbox window manager where a test needs one, for
minimising and closing). Each Program runs with a spy (spy.cpp, through LD_PRELOAD) that
records its message boxes, cursor and full-screen changes, and after every frame its frame
count, wedge angle, mirroring and viewport. Keys go in as real key events through xdotool.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

# The X servers start as scripts/with-xvfb starts its own, through scripts/lib/xvfb.py.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                                "lib"))
import xvfb  # noqa: E402

BUILD = os.environ.get("KALEIDOSCOPE_BUILD", os.path.join(os.path.dirname(__file__), "../../build"))


def listed_programs():
    """The programs, in the order of programs/list."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "programs", "list")
    with open(path, encoding="utf-8") as listing:
        return tuple(line.strip() for line in listing if line.strip() and not line.startswith("#"))


# Every program of the tree, for the tests that hold for each of them.
PROGRAMS = listed_programs()
SPY = os.path.join(BUILD, "tests", "libe2e_spy.so")
# The programs under test were built with AddressSanitizer (the test command's second build).
SANITIZED = "ASAN_OPTIONS" in os.environ
# The calendar time the spy gives the programs (2026-12-15 23:57:52 UTC): seed 0.
FIXED_TIME = 1797379072
# Seconds a process may take to start and show its first window or frames. A fraction of a
# second as a rule, but on a machine whose every core is busy a new process may wait on the
# run queue for most of a minute: the waits are polls, and cost nothing when it is quick.
STARTING = 120
# Seconds a running program, or a short helper, may take to answer or to end.
ANSWERING = 60


def program_path(name):
    for folder in (BUILD, os.path.join(BUILD, "tests")):
        path = os.path.join(folder, name)
        if os.path.exists(path):
            return path
    raise FileNotFoundError(name)


def wait_until(predicate, timeout, what):
    """predicate() until it gives something true; that value, or a failure after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {timeout} s for {what}")
        time.sleep(0.05)


def stacks(pid):
    """Where every thread of a process stands, for the message of a failure in which the
    process hangs: each thread's state and the kernel call it waits in, what traces it (a
    sanitizer's leak check does), and the threads' stacks as gdb tells them."""
    said = []
    try:
        with open(f"/proc/{pid}/status") as f:
            said += [line for line in f.read().splitlines() if line.startswith("TracerPid")]
        for task in sorted(os.listdir(f"/proc/{pid}/task")):
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            with open(f"/proc/{pid}/task/{task}/wchan") as f:
                said.append(f"thread {task}: {state} in {f.read() or '-'}")
    except OSError:
        pass
    if shutil.which("gdb"):
        try:
            said.append(subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt"],
                                       capture_output=True, text=True, timeout=120).stdout)
        except subprocess.TimeoutExpired:
            said.append("(gdb gave no answer in two minutes)")
    return "\n".join(said)


def sanitizer_settings():
    """The sanitizer build's settings, which reach the programs it built."""
    return {name: os.environ[name] for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
            if name in os.environ}


def cpu_seconds(pid):
    """The processor time a process has used so far, all its threads, user and system."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def memory_kib(pid):
    """A process's resident memory."""
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))


def wait_until_or_none(predicate, timeout):
    """What predicate gives once it is true, or None after timeout seconds."""
    try:
        return wait_until(predicate, timeout, "")
    except AssertionError:
        return None


class XServer:
    def __init__(self, screen=xvfb.SCREEN, window_manager=False, options=()):
        self.folder = tempfile.mkdtemp(prefix="xserver-")
        self.log_file = os.path.join(self.folder, "xvfb.log")
        self.xvfb, self.display = xvfb.start(self.log_file, [screen], options)
        self.window_manager = None
        if window_manager:
            # Openbox names itself on the root window before it takes windows over; a window
            # mapped in between stays unmanaged and unmapped. It runs the startup command
            # once it manages windows.
            ready = os.path.join(self.folder, "window-manager-ready")
            self.window_manager = subprocess.Popen(
                ["openbox", "--sm-disable", "--startup", f"touch {ready}"], env=self.env(),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(lambda: os.path.exists(ready), STARTING, "openbox")

    def log(self):
        """What Xvfb said, and whether it still runs: for a failure's message."""
        with open(self.log_file) as f:
            said = f.read()
        state = "running" if self.xvfb.poll() is None else f"ended with {self.xvfb.returncode}"
        return f"Xvfb {self.display} {state}, said {said!r}"

    def env(self, **extra):
        # No session bus: SDL would start one (dbus-launch) that outlives the program.
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.display,
               "HOME": self.folder, "DBUS_SESSION_BUS_ADDRESS": "disabled:"}
        env.update(sanitizer_settings())
        env.update(extra)
        return env

    def run(self, args, check=False):
        return subprocess.run(args, env=self.env(), capture_output=True, text=True,
                              timeout=STARTING, check=check)

    def screen_size(self):
        match = re.search(r"dimensions:\s+(\d+)x(\d+)", self.run(["xdpyinfo"]).stdout)
        return int(match.group(1)), int(match.group(2))

    def find_window(self, title):
        """Ids of the visible windows with exactly this title."""
        found = self.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"])
        return [int(line) for line in found.stdout.split()]

    def geometry(self, window):
        """(x, y, width, height) of the window's client area on the screen."""
        info = self.run(["xwininfo", "-id", str(window)]).stdout
        value = {key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
                 for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
        return (value["Absolute upper-left X"], value["Absolute upper-left Y"],
                value["Width"], value["Height"])

    def focus(self, window):
        if self.window_manager:
            self.run(["xdotool", "windowactivate", "--sync", str(window)])
        else:
            self.run(["xdotool", "windowfocus", "--sync", str(window)])

    def close(self):
        for process in (self.window_manager, self.xvfb):
            if process:
                xvfb.stop(process)
        shutil.rmtree(self.folder, ignore_errors=True)


class Process(subprocess.Popen):
    """A child process whose stdout and stderr go into files of the test's own, which a failure's
    message can read at any time, the process still running or not."""

    def __init__(self, args, **kwargs):
        self.said_folder = tempfile.mkdtemp(prefix="said-")
        self.out_path = os.path.join(self.said_folder, "stdout")
        self.err_path = os.path.join(self.said_folder, "stderr")
        with open(self.out_path, "w") as out, open(self.err_path, "w") as err:
            super().__init__(args, stdout=out, stderr=err, **kwargs)

    def written(self):
        """(stdout, stderr): what the process has written so far."""
        def read(path):
            try:
                with open(path, errors="replace") as f:
                    return f.read()
            except FileNotFoundError:  # forgotten
                return ""
        return read(self.out_path), read(self.err_path)

    def said(self):
        """Its exit status (or that it still runs) and what it wrote on stderr, and on stdout
        when it wrote anything there: for a failure's message."""
        out, err = self.written()
        code = self.poll()
        state = "still running" if code is None else f"ended with {code}"
        return f"the program {state}, stderr {err!r}" + (f", stdout {out!r}" if out else "")

    def forget(self):
        """Removes the files, once the process has ended."""
        shutil.rmtree(self.said_folder, ignore_errors=True)


class Spy:
    """What the spy wrote into its folder about the program it watched."""

    def __init__(self, folder):
        self.spy_folder = folder

    def events(self):
        try:
            with open(os.path.join(self.spy_folder, "events")) as f:
                return [tuple(line.rstrip("\n").split("\t")) for line in f]
        except FileNotFoundError:
            return []

    def boxes(self):
        """(caption, text) of every box shown so far; the text with real line breaks."""
        return [(e[1], e[2].replace("\\n", "\n")) for e in self.events() if e[0] == "box"]

    def status(self):
        try:
            with open(os.path.join(self.spy_folder, "status")) as f:
                fields = dict(line.split(" ", 1) for line in f.read().splitlines())
        except FileNotFoundError:
            return {"swaps": 0, "wedge_angle": 0.0, "plane_calls": 0, "mirror_changes": 0,
                    "viewport": (0, 0, 0, 0), "texture_copies": 0, "first_swap_ms": 0.0,
                    "screen_saver": 0, "composed_copies": 0, "loaded_ms": 0.0}
        return {"swaps": int(fields["swaps"]), "wedge_angle": float(fields["wedge_angle"]),
                "plane_calls": int(fields["plane_calls"]),
                "mirror_changes": int(fields["mirror_changes"]),
                "viewport": tuple(int(v) for v in fields["viewport"].split()),
                "texture_copies": int(fields["texture_copies"]),
                "first_swap_ms": float(fields["first_swap_ms"]),
                "screen_saver": int(fields["screen_saver"]),
                "composed_copies": int(fields["composed_copies"]),
                "loaded_ms": float(fields["loaded_ms"])}

    def swaps(self):
        return self.status()["swaps"]

    def frames(self):
        """Every frame swapped so far: (number, stage clock in ms, wedge angle)."""
        return [frame[:3] for frame in self.frame_log()]

    def frame_log(self):
        """Every frame swapped so far: (number, stage clock in ms, wedge angle, ms slept since
        the swap before, monotonic ms when that sleep ended or 0)."""
        try:
            with open(os.path.join(self.spy_folder, "frames")) as f:
                text = f.read()
        except FileNotFoundError:
            return []
        lines = text.split("\n")[:-1]  # the last line may still be in the writing
        return [(int(n), float(ms), float(angle), float(slept), float(woke))
                for n, ms, angle, slept, woke in (l.split() for l in lines)]

    def key_presses(self):
        """(key name, frames swapped before the program took it) of every key press seen."""
        return [(e[1], int(e[2])) for e in self.events() if e[0] == "key"]


class Program(Spy):
    """A built program (or, with path, any program file), run under wrapper if one is given."""

    def __init__(self, server, name, args=(), cwd=None, spy=True, env=None, path=None, wrapper=()):
        super().__init__(tempfile.mkdtemp(prefix="spy-"))
        self.server = server
        self.cwd = cwd or self.spy_folder
        extra = {"KALEIDOSCOPE_SPY": self.spy_folder}
        if spy:
            extra["LD_PRELOAD"] = SPY
            # The same seed on every run: the scene's pictures do not depend on the time of day.
            extra["KALEIDOSCOPE_TIME"] = str(FIXED_TIME)
        extra.update(env or {})
        # A session of its own, so that the program and anything it starts (SDL shows its
        # message boxes from a child process) can be ended together. SIGINT as a terminal
        # leaves it, whatever the test runner's own parent ignores.
        self.process = Process([*wrapper, path or program_path(name), *args], cwd=self.cwd,
                               env=server.env(**extra), start_new_session=True,
                               preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        self.output = None
        self.answered = {}  # caption: how many boxes of that caption were answered

    def said(self):
        return self.process.said()

    def wait_until(self, predicate, timeout, what):
        """wait_until, with the program's state and words in the message when it fails."""
        try:
            return wait_until(predicate, timeout, what)
        except AssertionError as failure:
            raise AssertionError(f"{failure}; {self.said()}") from None

    def wait_for_frames(self, count=5, timeout=STARTING):
        start = self.swaps()
        self.wait_until(lambda: self.swaps() >= start + count, timeout, f"{count} frames")

    # ---- the user's side -----------------------------------------------------------------

    def answer_box(self, caption, key):
        """Waits for the next box with that caption and answers it with a key."""
        number = self.answered.get(caption, 0) + 1
        self.answered[caption] = number
        self.wait_until(lambda: len([b for b in self.boxes() if b[0] == caption]) >= number,
                        STARTING, f"box {caption!r} number {number}")
        window = self.wait_until(lambda: self.server.find_window(caption), STARTING,
                                 f"the box {caption!r}")[0]
        answers = len([e for e in self.events() if e[0] == "answer"])

        def answered():
            return len([e for e in self.events() if e[0] == "answer"]) > answers or \
                self.process.poll() is not None

        # The box takes the key once it has the focus. A key lost before that is sent again,
        # but only while the box is still there: a key too many would reach the main window.
        def press():
            if window in self.server.find_window(caption):
                self.server.focus(window)
                self.server.run(["xdotool", "key", key])
            try:
                return wait_until(answered, 1.0, "")
            except AssertionError:
                return False

        self.wait_until(press, STARTING, f"an answer to {caption!r}")

    def start(self, full_screen=False):
        """Answers the start-up question and waits for the window's first frames."""
        self.answer_box("Start FullScreen?", "Return" if full_screen else "Escape")
        return self.main_window()

    def main_window(self, timeout=STARTING):
        return self.wait_until(lambda: (self.server.find_window("PepperCrumb") or [None])[0],
                               timeout, "the PepperCrumb window")

    def keys(self, *names, window=None):
        window = window or self.main_window()
        self.server.focus(window)
        self.server.run(["xdotool", "key", "--delay", "30", *names])

    def press(self, key, window=None):
        """Presses a key and waits until the program has taken it: the number of frames it had
        swapped before it took it."""
        before = len(self.key_presses())
        self.keys(key, window=window)
        return self.wait_until(lambda: self.key_presses()[before:], ANSWERING,
                               f"the program to take the key {key}")[-1][1]

    def wait_exit(self, timeout=ANSWERING):
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout} s; {self.said()}; "
                                 f"its threads: {stacks(self.process.pid)}") from None
        self.output = self.process.written()
        return self.process.returncode

    def memory_kib(self):
        return memory_kib(self.process.pid)

    def cpu_seconds(self):
        return cpu_seconds(self.process.pid)

    def close(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        shutil.rmtree(self.spy_folder, ignore_errors=True)
        self.process.forget()


class EndToEnd(unittest.TestCase):
    """A test case with an X server and programs that are cleaned up whatever happens."""

    screen = xvfb.SCREEN
    window_manager = False
    server_options = ()  # more of Xvfb's options

    def setUp(self):
        self.server = XServer(self.screen, self.window_manager, self.server_options)
        self.addCleanup(self.server.close)

    def launch(self, name="discs", *args, **kwargs):
        program = Program(self.server, name, args, **kwargs)
        self.addCleanup(program.close)
        return program

    def assertExits(self, program, code, timeout=ANSWERING):
        """The program ends with that exit status (within timeout seconds, a bound for a hang);
        a failure says what it wrote on stderr."""
        self.assertEqual(program.wait_exit(timeout), code, program.said())


def other_window(case, geometry):
    """A small X client of the test's own, xlogo, with a title of its own: its process (which
    knows its title), and the window its picture is drawn in (the child of its top-level
    window)."""
    case.windows_made = getattr(case, "windows_made", 0) + 1
    title = f"other-window-{case.windows_made}"
    said = tempfile.TemporaryFile(mode="w+")
    logo = subprocess.Popen(["xlogo", "-title", title, "-geometry", geometry],
                            env=case.server.env(), stdout=said, stderr=subprocess.STDOUT)
    logo.title = title
    case.addCleanup(lambda: (logo.kill(), logo.wait(), said.close()))

    def drawing_area():
        for top in case.server.find_window(title):
            tree = case.server.run(["xwininfo", "-children", "-id", str(top)]).stdout
            children = re.findall(r"^\s+(0x[0-9a-f]+) ", tree, re.M)
            if children:
                return int(children[0], 16)
        return None

    try:
        return logo, wait_until(drawing_area, STARTING, f"the window of {title}")
    except AssertionError:
        said.seek(0)
        tree = case.server.run(["xwininfo", "-root", "-tree"]).stdout
        raise AssertionError(f"no window {title}: xlogo {logo.poll()}, said {said.read()!r}; "
                             f"the windows: {tree}; {case.server.log()}")
