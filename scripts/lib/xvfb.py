"""Starts an Xvfb on a display it picks itself and waits until it takes clients.

Shared by scripts/with-xvfb, which runs a command on such a server, and by the end-to-end
tests' harness (tests/e2e/harness.py), which starts one for every test.
"""

import os
import select
import subprocess
import time

SCREEN = "1280x1024x24"
# Seconds a server may take to start: a second or less on a quiet machine, several on one whose
# every core is busy (it compiles its keymap in a process of its own at start).
STARTING = 60


class XvfbError(RuntimeError):
    pass


def start(log_path, screens=(SCREEN,), options=(), tries=3):
    """Starts Xvfb with one screen per WxHxD in screens and more of its options, its messages
    going to log_path. Returns (process, display) once it takes clients, e.g. (…, ":3").
    A server that does not is stopped and another started in its place, up to tries in all;
    then XvfbError says what each one did."""
    failures = []
    for _ in range(tries):
        try:
            return _start(log_path, screens, options)
        except XvfbError as error:
            failures.append(str(error))
    raise XvfbError(f"{tries} X servers did not start: " + "; ".join(failures))


def _start(log_path, screens, options):
    screen_options = [o for number, screen in enumerate(screens)
                      for o in ("-screen", str(number), screen)]
    # Xvfb picks a free display itself and writes its number and a line break to the pipe.
    # No reset when the last client leaves: a server that resets re-initialises itself, which
    # on a busy machine takes seconds in which it turns new clients away.
    read_end, write_end = os.pipe()
    try:
        with open(log_path, "w") as log:
            process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), *screen_options, "-nolisten", "tcp",
                 "-noreset", *options],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log,
                pass_fds=(write_end,))
    finally:
        os.close(write_end)
    try:
        with os.fdopen(read_end, "rb") as pipe:
            display = ":" + _display_number(pipe, log_path, timeout=STARTING)
        _wait_for_clients(display, timeout=STARTING)
    except BaseException:
        stop(process)
        raise
    return process, display


def stop(process):
    """Ends a process we started: asked first, killed if it has not ended 5 s later."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def _display_number(pipe, log_path, timeout):
    # The number is whole only with its line break. Xvfb closes its end of the pipe once it
    # has written it; an end before that is a server that did not start.
    said = b""
    deadline = time.monotonic() + timeout
    while not said.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([pipe], [], [], left)[0]:
            with open(log_path) as log:
                raise XvfbError(f"Xvfb did not report a display within {timeout} s, "
                                f"said {log.read()!r}")
        chunk = os.read(pipe.fileno(), 64)
        if not chunk:
            with open(log_path) as log:
                raise XvfbError(f"Xvfb did not start:\n{log.read()}")
        said += chunk
    return said.decode().strip()


def _wait_for_clients(display, timeout):
    # A server that has named its display may still turn its first clients away on a busy
    # machine: it is ready once one is taken.
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display}

    def accepted():
        try:
            return subprocess.run(["xdpyinfo"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, timeout=10).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    deadline = time.monotonic() + timeout
    while not accepted():
        if time.monotonic() > deadline:
            raise XvfbError(f"Xvfb on {display} took no client within {timeout} s")
        time.sleep(0.05)
