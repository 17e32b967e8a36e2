"""The soak's Wine part: discs.scr and clouds.scr, the Windows screen savers, started and ended
again and again under Wine, as Windows starts them: full screen with /s, and with /p inside
saver_host.exe's window, which starts the saver with its own handle as Windows' Screen Saver
Settings does.

    run(starts_s, starts_p, folder, log) -> dict
    report(part) -> lines of the soak's section, from what run() gave

Everything is the end-to-end tests' (tests/e2e/test_windows.py, test_windows_saver.py): their
X server, their Wine environment, their signs that a saver has drawn and their ways of ending
one. What this part adds is one Wine prefix and one wineserver for all the starts, as one
Windows session has, so that what a start leaves behind in the server, in the X server or as
a process adds up where it can be seen:

  /s  the saver (discs and clouds in turn) is started with the pointer in the middle of the
      screen; the time from its start to its window and to its first frame (the window's
      picture no longer the black of a window before its first frame) is taken; it is ended by
      a key, a mouse button or a move of 20 pixels, in turn; its exit code is read, its window
      has to go and no process of ours may be left.
  /p  saver_host makes a 320 x 240 window and starts the saver with its handle; the time to
      the preview's window over the host's client area is taken (Wine draws an OpenGL child
      window off the screen, so its pictures cannot be seen from X); the host destroys its
      window, which ends the preview; the saver's exit code is the host's answer, and the host
      has to end too.

Every start's debugger output and Wine's messages go to a file of the start's
(WINEDEBUG=fixme-all,+debugstr: Wine's errors and what the saver says). A start counts as an
error once, for whatever went wrong in it: an exit code other than 0, a wait that timed out,
a crash, an "err:" line of Wine's that names our program, or a line of the saver's that says
something failed. Other "err:" lines of Wine's (its own services) are counted apart. Every 10
starts, with none of ours running, the wineserver's and the Xvfb's resident sizes and the
Xvfb's open files are read. Five failed starts in a row end the part.

Run alone from a tree with build-windows/ built:
    python3 bench/soak_wine.py STARTS_S STARTS_P FOLDER [TREE]
"""

import os
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

if __name__ == "__main__":
    _tree = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else ROOT
    sys.path[:0] = [os.path.join(_tree, "tests", "e2e"), os.path.join(_tree, "scripts", "lib")]

import xwd  # noqa: E402
from harness import XServer, wait_until  # noqa: E402
from measures import open_files, resident_kib  # noqa: E402
from test_windows import WineCase  # noqa: E402
from test_windows_saver import HOST, TITLE, Host, SaverCase, drawn, saver, windows_path  # noqa: E402

# Wine's errors stay on (its default), its fixme lines go, and the debugger output comes in.
WINEDEBUG = "fixme-all,+debugstr"
PREVIEW_SIZE = (320, 240)
ENDINGS = ("key", "button", "move")
SAMPLE_EVERY = 10
FAILURES_IN_A_ROW = 5
EXIT_TIMEOUT = 30
# The programs of ours, as they show in /proc/PID/cmdline under Wine.
OURS = ("discs.scr", "clouds.scr", "saver_host.exe")
# The one line the full-screen saver says when all is well.
STARTED = re.compile(r"^(discs|clouds)\.scr: full screen on \d+ monitor\(s\), ")


class Failed(Exception):
    """A start that went wrong: counted, and the next one goes on."""


class _Session:
    """What the tests' WineCase holds, for one prefix and one X server: its methods for keys
    and for the saver's words work on it as on a test."""

    keys = WineCase.keys
    said = SaverCase.said

    def __init__(self, server, prefix, folder):
        self.server, self.prefix, self.folder = server, prefix, folder

    def wine_env(self, server, **extra):
        # The tests' environment (their class method, given the session for its class).
        return {**WineCase.wine_env.__func__(self, server), **extra}


class _Host(Host):
    """The tests' saver_host, its standard error (and its saver's, which Wine hands down) into
    a file, with Wine's errors and the debugger output in it."""

    def __init__(self, session, name, log_file):
        self.process = subprocess.Popen(
            ["wine", HOST, *map(str, PREVIEW_SIZE), windows_path(saver(name)), "/p", "{}"],
            cwd=session.folder, env=session.wine_env(session.server, WINEDEBUG=WINEDEBUG),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log_file,
            start_new_session=True)
        self.heard = b""
        self.window = int(self.line(60).split()[1])


def _processes_of(prefix, names=None):
    """(pid, command line) of the live processes that run in this Wine prefix, only those
    whose command line names one of names if given."""
    found = []
    mark = b"WINEPREFIX=" + prefix.encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
            if not command or (names and not any(n in command.lower() for n in names)):
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if mark not in f.read().split(b"\0"):
                    continue
        except OSError:
            continue
        found.append((int(entry), command))
    return found


def _kill(pid):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def _end_group(process):
    """Ends a process we started, and what it started in its session, if it still runs."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass


def _drawn_dump(dump):
    """drawn() of the tests (more than 20 colours among every 31st pixel) read straight from
    the dump: decoding all of a 1280 x 1024 dump in Python takes a third of a second or more,
    which would be the grain of the time to the first frame."""
    fields = struct.unpack(">25I", dump[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    colour_bits = fields[14] | fields[15] | fields[16]
    start = header_size + fields[19] * 12
    if bits_per_pixel != 32 or bytes_per_line != width * 4 or byte_order != (sys.byteorder == "big"):
        return drawn(xwd.parse(dump))
    pixels = memoryview(dump)[start:start + width * height * 4].cast("I")
    return len({value & colour_bits for value in pixels[::31]}) > 20


class _Part:
    """The counts of one kind of start, /s or /p."""

    def __init__(self, kind, log):
        self.kind, self.log = kind, log
        self.starts = self.ends = self.errors = self.left = 0
        self.first_ms, self.window_ms, self.end_ms = [], [], []
        self.samples, self.failures = [], []
        self.wine_errors_elsewhere = {}
        self.in_a_row = 0
        self.stopped = None
        self.began = time.monotonic()

    def failed(self, number, name, reason, log_path=None):
        self.errors += 1
        self.in_a_row += 1
        entry = {"start": number, "saver": name, "reason": reason}
        if log_path:
            entry["log"] = log_path
        if len(self.failures) < 50:
            self.failures.append(entry)
        self.log(f"wine /{self.kind} {number} ({name}): {reason}")
        if self.in_a_row >= FAILURES_IN_A_ROW:
            self.stopped = f"{FAILURES_IN_A_ROW} starts of /{self.kind} in a row failed, the last: {reason}"

    def result(self):
        took = time.monotonic() - self.began

        def median(values):
            return round(statistics.median(values)) if values else None

        out = {"starts": self.starts, "ends": self.ends, "errors": self.errors, "left": self.left,
               "first_frame_ms_median": median(self.first_ms),
               "first_frame_ms_worst": round(max(self.first_ms)) if self.first_ms else None,
               "window_ms_median": median(self.window_ms),
               "end_ms_median": median(self.end_ms),
               "end_ms_worst": round(max(self.end_ms)) if self.end_ms else None,
               "rss": self.samples, "seconds": round(took, 1),
               "seconds_per_start": round(took / self.starts, 2) if self.starts else None,
               "failures": self.failures, "wine_errors_elsewhere": self.wine_errors_elsewhere}
        if self.stopped:
            out["stopped"] = self.stopped
        return out


def _read_log(session, process_log, part, expected):
    """What went wrong in a start's file, as reasons: Wine's errors naming our programs, a
    crash, and each line of the saver's other than the expected ones."""
    process_log.flush()
    process_log.seek(0)
    text = process_log.read()
    reasons = []
    for line in text.splitlines():
        if re.match(r"^([0-9a-f]+:)?err:", line):
            if any(name in line.lower() for name in ("discs", "clouds", "saver_host")):
                reasons.append(f"Wine: {line.strip()}")
            else:
                key = re.sub(r"^[0-9a-f]+:", "", line.strip())
                part.wine_errors_elsewhere[key] = part.wine_errors_elsewhere.get(key, 0) + 1
        elif re.search(r"Unhandled|^Backtrace:", line):
            reasons.append(f"a crash: {line.strip()}")
        elif line.startswith("wine: "):  # the loader's own: a program it could not start
            reasons.append(f"Wine: {line.strip()}")
    for line in session.said(_Said(process_log)):
        if not expected(line):
            reasons.append(f"the saver said {line!r}")
    return reasons


class _Said:
    """A start's file in the shape the tests' said() reads: the process's log."""

    def __init__(self, log_file):
        self.log = log_file


def _leftovers(session, part, number):
    """Processes of ours still there a moment after the end (and any debugger Wine started
    for a crash): counted, and ended by their ids."""
    deadline = time.monotonic() + 5
    while True:
        left = _processes_of(session.prefix, OURS + ("winedbg",))
        if not left or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    for pid, command in left:
        part.log(f"wine /{part.kind} {number}: left behind: {pid} {command}")
        _kill(pid)
    part.left += len(left)
    return left


def _one_full_screen(session, part, number, name, ending):
    server = session.server
    width, height = server.screen_size()
    server.run(["xdotool", "mousemove", str(width // 2), str(height // 2)], check=True)
    log_path = os.path.join(session.folder, "logs", f"s-{number:04d}-{name}-{ending}.log")
    reasons = []
    with open(log_path, "w+") as process_log:
        started = time.monotonic()
        process = subprocess.Popen(["wine", saver(name), "/s"], cwd=session.folder,
                                   env=session.wine_env(server, WINEDEBUG=WINEDEBUG),
                                   stdout=subprocess.DEVNULL, stderr=process_log,
                                   start_new_session=True)
        try:
            try:
                shown = wait_until(lambda: server.find_window(TITLE) or process.poll() is not None,
                                   60, "the saver's window")
            except AssertionError:
                raise Failed("no window within 60 s")
            if shown is True:
                raise Failed(f"ended with {process.returncode} before its window showed")
            window = shown[0]
            part.window_ms.append((time.monotonic() - started) * 1000)
            deadline = time.monotonic() + 60
            while True:
                dump = subprocess.run(["xwd", "-silent", "-id", str(window)], env=server.env(),
                                      capture_output=True, timeout=20).stdout
                seen = time.monotonic()
                if dump and _drawn_dump(dump):
                    break
                if process.poll() is not None:
                    raise Failed(f"ended with {process.returncode} before its first frame")
                if seen > deadline:
                    raise Failed("no frame drawn within 60 s of the window")
                time.sleep(0.02)
            part.first_ms.append((seen - started) * 1000)

            asked = time.monotonic()
            if ending == "key":
                session.keys(window, "a")
            elif ending == "button":
                server.run(["xdotool", "click", "1"], check=True)
            else:
                server.run(["xdotool", "mousemove_relative", "20", "0"], check=True)
            try:
                code = process.wait(timeout=EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise Failed(f"still running {EXIT_TIMEOUT} s after the {ending}")
            part.end_ms.append((time.monotonic() - asked) * 1000)
            if code != 0:
                reasons.append(f"exit code {code} after the {ending}")
            try:
                wait_until(lambda: not server.find_window(TITLE), 30, "the window to go")
            except AssertionError:
                reasons.append("its window stayed 30 s after the end")
        except Failed as failure:
            reasons.insert(0, str(failure))
        except Exception as failure:  # an X tool that timed out or failed: this start's fault
            reasons.insert(0, f"{type(failure).__name__}: {failure}")
        finally:
            _end_group(process)
        reasons += _read_log(session, process_log, part,
                             lambda line: STARTED.match(line) and line.startswith(name + ".scr"))
    if _leftovers(session, part, number):
        reasons.append("processes left behind")
    return reasons, log_path


def _one_preview(session, part, number, name):
    server = session.server
    log_path = os.path.join(session.folder, "logs", f"p-{number:04d}-{name}.log")
    reasons = []
    with open(log_path, "w+") as process_log:
        started = time.monotonic()
        host = None
        try:
            host = _Host(session, name, process_log)
            try:
                wait_until(lambda: host.children() == [PREVIEW_SIZE], 60, "the preview's window")
            except AssertionError:
                raise Failed(f"no preview window over the host within 60 s (its children: {host.children()})")
            part.first_ms.append((time.monotonic() - started) * 1000)
            part.window_ms.append(part.first_ms[-1])
            asked = time.monotonic()
            if host.ask("destroy", timeout=EXIT_TIMEOUT) != "destroyed":
                raise Failed("the host did not destroy its window")
            try:
                answer = host.ask("wait", timeout=EXIT_TIMEOUT)
            except AssertionError:
                raise Failed(f"no answer to wait within {EXIT_TIMEOUT} s of the destroy")
            part.end_ms.append((time.monotonic() - asked) * 1000)
            if answer != "exit 0":
                reasons.append(f"the saver after its window went: {answer!r}")
            host.close()
            if host.process.returncode != 0:
                reasons.append(f"saver_host ended with {host.process.returncode}")
            try:
                wait_until(lambda: not server.find_window("saver host"), 30, "the host's window to go")
            except AssertionError:
                reasons.append("the host's window stayed 30 s after the end")
        except Failed as failure:
            reasons.insert(0, str(failure))
        except Exception as failure:  # the host said nothing more in time, or an X tool failed
            reasons.insert(0, f"{type(failure).__name__}: {failure}")
        finally:
            if host:
                _end_group(host.process)
                if not host.process.stdout.closed:
                    host.process.stdout.close()
                if host.process.stdin and not host.process.stdin.closed:
                    try:
                        host.process.stdin.close()
                    except OSError:
                        pass
        # The preview says nothing when all is well.
        reasons += _read_log(session, process_log, part, lambda line: False)
    if _leftovers(session, part, number):
        reasons.append("processes left behind")
    return reasons, log_path


def _sample(part, number, wineserver, server):
    # None for a process that has gone: the next start says so.
    ws, x, fds = resident_kib(wineserver.pid), resident_kib(server.xvfb.pid), open_files(server.xvfb.pid)
    part.samples.append((number, ws, x, fds))
    part.log(f"wine /{part.kind} {number}: wineserver {ws} KiB, Xvfb {x} KiB, {fds} open files")


def _loop(session, part, count, wineserver, one):
    _sample(part, 0, wineserver, session.server)
    for number in range(1, count + 1):
        if wineserver.poll() is not None:
            part.stopped = f"the wineserver ended ({wineserver.returncode}) before start {number}"
            break
        part.starts += 1
        try:
            reasons, log_path = one(number)
        except Exception as failure:  # before the saver started: the pointer not moved
            reasons, log_path = [f"{type(failure).__name__}: {failure}"], None
        if reasons:
            part.failed(number, one.name(number), "; ".join(reasons), log_path)
        else:
            part.ends += 1
            part.in_a_row = 0
            os.remove(log_path)  # the files of the starts that went wrong are kept
        if number % SAMPLE_EVERY == 0 or number == count:
            _sample(part, number, wineserver, session.server)
        if part.stopped:
            part.log(f"wine /{part.kind}: stopped: {part.stopped}")
            break
    part.log(f"wine /{part.kind}: {part.starts} starts, {part.ends} ends, {part.errors} errors, "
             f"{part.left} left, first frame median {part.result()['first_frame_ms_median']} ms")


class _Starter:
    """One start of a kind, by number: which saver (discs and clouds in turn) and how."""

    def __init__(self, function, session, part, with_ending):
        self.function, self.session, self.part, self.with_ending = function, session, part, with_ending

    def name(self, number):
        return ("discs", "clouds")[(number - 1) % 2]

    def __call__(self, number):
        args = [self.session, self.part, number, self.name(number)]
        if self.with_ending:
            args.append(ENDINGS[(number - 1) % len(ENDINGS)])
        return self.function(*args)


def _listening(wineserver):
    """The wineserver takes clients: its socket is in its server directory, which it works
    in. Until then a program started would start a wineserver of its own."""
    try:
        return os.path.exists(os.path.join(os.readlink(f"/proc/{wineserver.pid}/cwd"), "socket"))
    except OSError:
        return False


def run(starts_s, starts_p, folder, log):
    """starts_s full-screen starts and starts_p previews, on an Xvfb and a Wine prefix (in
    folder) of their own. Returns, for "s" and "p", the counts, the times to the first frame
    and the samples; "stopped" where the part ended early, and why."""
    os.makedirs(os.path.join(folder, "logs"), exist_ok=True)
    prefix = os.path.join(folder, "prefix")
    server = XServer(WineCase.screen)
    session = _Session(server, prefix, folder)
    wineserver = None
    results = {}
    try:
        began = time.monotonic()
        env = session.wine_env(server)
        version = subprocess.run(["wine", "--version"], env=env, capture_output=True, text=True,
                                 timeout=60).stdout.strip()
        subprocess.run(["wineboot", "-i"], env=env, timeout=300, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        # The wineserver that wineboot used goes once the prefix is idle; then one for the
        # whole part, in the foreground (its id is ours) and for good (-p): all the starts
        # share it, as a Windows session's programs share one system.
        subprocess.run(["wineserver", "-w"], env=env, timeout=120)
        with open(os.path.join(folder, "logs", "wineserver.log"), "w") as said:
            wineserver = subprocess.Popen(["wineserver", "-f", "-p"], env=env,
                                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          stderr=said)
        wait_until(lambda: _listening(wineserver) or wineserver.poll() is not None,
                   30, "the wineserver")
        if wineserver.poll() is not None:
            raise RuntimeError(f"the wineserver ended at once ({wineserver.returncode})")
        log(f"wine: {version}, prefix made in {time.monotonic() - began:.0f} s, Xvfb {server.display}")
        results["wine"] = version

        full = _Part("s", log)
        _loop(session, full, starts_s, wineserver, _Starter(_one_full_screen, session, full, True))
        results["s"] = full.result()
        preview = _Part("p", log)
        if full.stopped:
            results["stopped"] = full.stopped
        else:
            _loop(session, preview, starts_p, wineserver, _Starter(_one_preview, session, preview, False))
            if preview.stopped:
                results["stopped"] = preview.stopped
        results["p"] = preview.result()
        return results
    finally:
        env = session.wine_env(server)
        try:
            subprocess.run(["wineserver", "-k"], env=env, timeout=60,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            pass
        if wineserver:
            try:
                wineserver.wait(timeout=30)
            except subprocess.TimeoutExpired:
                wineserver.kill()
                wineserver.wait()
        # Wine's own processes of this prefix end with the server; any that does not is ended
        # by its id.
        for pid, _ in _processes_of(prefix):
            _kill(pid)
        server.close()
        shutil.rmtree(prefix, ignore_errors=True)


def _fmt(value, unit=""):
    return "–" if value is None else f"{value:,}".replace(",", " ") + unit


def report(part):
    """The part's lines for the soak's section of bench/RESULTS.md."""
    lines = [f"**Windows savers under Wine** ({part.get('wine', 'Wine')}, one prefix and one "
             "wineserver for all the starts, on an Xvfb of 1280 × 1024): /s ended by a key, a "
             "button and a move of 20 pixels in turn; /p in saver_host's 320 × 240 window, ended by the host "
             "destroying it. The first frame of /p is its window over the host's (Wine draws an "
             "OpenGL child window off the screen).", "",
             "| | starts | ends | errors | processes left | first frame, median | worst | "
             "input to exit, median | wineserver KiB | Xvfb KiB | Xvfb open files |",
             "|---|---|---|---|---|---|---|---|---|---|---|"]
    for kind in ("s", "p"):
        r = part.get(kind)
        if not r or not r["starts"]:
            continue
        rss = r["rss"]
        first, last = (rss[0], rss[-1]) if rss else ((None,) * 4, (None,) * 4)
        lines.append(f"| /{kind} | {r['starts']} | {r['ends']} | {r['errors']} | {r['left']} | "
                     f"{_fmt(r['first_frame_ms_median'], ' ms')} | {_fmt(r['first_frame_ms_worst'], ' ms')} | "
                     f"{_fmt(r['end_ms_median'], ' ms')} | {_fmt(first[1])} → {_fmt(last[1])} | "
                     f"{_fmt(first[2])} → {_fmt(last[2])} | {_fmt(first[3])} → {_fmt(last[3])} |")
    if part.get("stopped"):
        lines += ["", f"Stopped early: {part['stopped']}."]
    for kind in ("s", "p"):
        for failure in (part.get(kind) or {}).get("failures", [])[:10]:
            lines.append(f"- /{kind} {failure['start']} ({failure['saver']}): `{failure['reason']}`")
    return lines


if __name__ == "__main__":
    import json
    outcome = run(int(sys.argv[1]), int(sys.argv[2]), os.path.abspath(sys.argv[3]),
                  lambda text: print(time.strftime("%H:%M:%S"), text, flush=True))
    print(json.dumps(outcome, indent=1))
