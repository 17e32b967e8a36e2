"""The programs on the Wayland desktop's layers, under Debian's sway, headless.

Sway refuses to run as root, so sway, the programs and the tools (swaymsg, grim, wtype) run as
nobody (setpriv), in a folder of the test's own that nobody owns (mode 0700): its HOME, its
XDG_RUNTIME_DIR, sway's config and copies of the programs, which nobody could not read in a
private clone. Sway draws with its pixman renderer into outputs of its headless backend, at
20 frames a second (light on the machine), and grim takes their pictures.

What a program asks of the compositor is read from libwayland's own log of it
(WAYLAND_DEBUG=client, on stderr): which surface covers which output, each commit (one a frame),
each buffer's size and scale, and the input events it was given.
"""

import os
import pwd
import re
import shutil
import signal
import socket
import subprocess
import tempfile

from PIL import Image

from harness import (ANSWERING, FIXED_TIME, SPY, STARTING, Process, program_path,
                     sanitizer_settings, wait_until)

NOBODY = pwd.getpwnam("nobody")
# The outputs most tests draw on: the first at scale 1, the second at scale 2, whose buffers
# are twice its logical size.
TWO_OUTPUTS = ("output HEADLESS-1 mode 800x600@20Hz", "output HEADLESS-2 mode 640x480@20Hz scale 2")


def tools_missing():
    """The Debian tools these tests run that this machine lacks, and whether it can run them as
    another user."""
    missing = [tool for tool in ("sway", "swaymsg", "grim", "wtype", "setpriv")
               if not shutil.which(tool)]
    if os.geteuid() != 0:
        missing.append("root (sway runs as nobody)")
    return missing


def as_nobody(command):
    return ["setpriv", f"--reuid={NOBODY.pw_uid}", f"--regid={NOBODY.pw_gid}", "--clear-groups",
            "--", *map(str, command)]


class Session:
    """nobody's folder, the copies of what runs in it, and every process started there."""

    def __init__(self, case):
        self.case = case
        self.folder = tempfile.mkdtemp(prefix="layers-")
        case.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.runtime = os.path.join(self.folder, "run")
        self.bin = os.path.join(self.folder, "bin")
        os.mkdir(self.runtime)
        os.mkdir(self.bin)
        self.serial = 0
        for name in ("discs", "clouds", "virtual_pointer", "bare_compositor"):
            shutil.copy(program_path(name), self.bin)
        # The sanitizer build's preloaded library (it keeps Mesa's driver loaded for the leak
        # check), where nobody can read it.
        self.preload = [shutil.copy(path, self.bin)
                        for path in os.environ.get("LD_PRELOAD", "").split() if path]
        self.spy = shutil.copy(SPY, self.bin)
        self.spy_folder = os.path.join(self.folder, "spy")
        os.mkdir(self.spy_folder)
        for root, folders, files in os.walk(self.folder):
            for name in folders + files:
                os.chown(os.path.join(root, name), NOBODY.pw_uid, NOBODY.pw_gid)
        os.chown(self.folder, NOBODY.pw_uid, NOBODY.pw_gid)
        for path in (self.folder, self.runtime):
            os.chmod(path, 0o700)

    def program(self, name):
        return os.path.join(self.bin, name)

    def env(self, **extra):
        """The environment of nobody's processes: nothing of the test's own but the sanitizer
        build's settings; None removes a variable."""
        env = {"HOME": self.folder, "XDG_RUNTIME_DIR": self.runtime, "PATH": "/usr/bin:/bin",
               "LP_NUM_THREADS": "1", **sanitizer_settings()}
        if self.preload:
            env["LD_PRELOAD"] = " ".join(self.preload)
        env.update(extra)
        return {name: value for name, value in env.items() if value is not None}

    def write(self, name, text):
        self.serial += 1
        path = os.path.join(self.folder, f"{self.serial:02d}-{name}")
        with open(path, "w") as f:
            f.write(text)
        os.chown(path, NOBODY.pw_uid, NOBODY.pw_gid)
        return path

    def spawn(self, command, env, pass_fds=(), stdin=subprocess.DEVNULL):
        """A process of nobody's in a process group of its own, killed with its group when the
        test ends."""
        process = Process(as_nobody(command), env=env, stdin=stdin, pass_fds=pass_fds,
                          start_new_session=True, preexec_fn=hearing_signals)
        self.case.addCleanup(stop, process)
        return process

    def run(self, command, env, timeout=ANSWERING):
        return subprocess.run(as_nobody(command), env=env, capture_output=True, text=True,
                              timeout=timeout, stdin=subprocess.DEVNULL)


def hearing_signals():
    """SIGINT and SIGHUP as a terminal's program has them, whatever the test runner's parent
    ignores (a job started in the background ignores SIGINT)."""
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    signal.signal(signal.SIGHUP, signal.SIG_DFL)


def stop(process):
    """Kills a process's group, and waits for it; forgets what it wrote."""
    if process.stdin:
        process.stdin.close()
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    try:
        process.wait(timeout=ANSWERING)
    except subprocess.TimeoutExpired:
        pass
    process.forget()


class Sway:
    """A sway as nobody, headless by default, with its Wayland display and its IPC socket."""

    def __init__(self, session, config_lines, outputs=2, backend=None, inside=None):
        self.session = session
        config = session.write("sway.config", "\n".join(["xwayland disable", *config_lines]) + "\n")
        before = set(os.listdir(session.runtime))
        env = session.env(WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                          WLR_LIBINPUT_NO_DEVICES="1", WLR_HEADLESS_OUTPUTS=str(outputs))
        if inside:  # a sway whose outputs are windows of another one
            env.update(WLR_BACKENDS="wayland", WLR_WL_OUTPUTS=str(outputs),
                       WAYLAND_DISPLAY=inside.display)
        env.update(backend or {})
        self.process = session.spawn(["sway", "-c", config], env)

        def started():
            if self.process.poll() is not None:
                raise AssertionError("sway ended: " + self.process.said())
            new = set(os.listdir(session.runtime)) - before
            display = next((n for n in new if re.fullmatch(r"wayland-\d+", n)), None)
            ipc = os.path.join(session.runtime, f"sway-ipc.{NOBODY.pw_uid}.{self.process.pid}.sock")
            return display and os.path.exists(ipc) and (display, ipc)

        self.display, self.ipc = wait_until(started, STARTING, "sway to start")

    def env(self, **extra):
        return self.session.env(**{"WAYLAND_DISPLAY": self.display, "SWAYSOCK": self.ipc, **extra})

    def msg(self, *args):
        result = self.session.run(["swaymsg", *args], self.env())
        if result.returncode != 0:
            raise AssertionError(f"swaymsg {args}: {result.stdout}{result.stderr}")
        return result.stdout

    def picture(self, output):
        """grim's picture of the output, in its full resolution."""
        self.session.serial += 1
        path = os.path.join(self.session.folder, f"{self.session.serial:02d}-{output}.png")
        result = self.session.run(["grim", "-o", output, path], self.env())
        if result.returncode != 0:
            raise AssertionError(f"grim -o {output}: {result.stderr}")
        with Image.open(path) as image:
            return image.convert("RGB")

    def launch(self, name, *args, env=None, pass_fds=()):
        return launch(self.session, name, *args, env=env if env is not None else self.env(),
                      pass_fds=pass_fds)


def launch(session, name, *args, env, pass_fds=()):
    """The program, with libwayland's log of what it asks and is told on its stderr, and the
    spy's fixed calendar and still clock: every run draws the same pictures, each output's
    stage its own, and every frame of a run the same."""
    spied = dict(env, WAYLAND_DEBUG="client", KALEIDOSCOPE_SPY=session.spy_folder,
                 KALEIDOSCOPE_TIME=str(FIXED_TIME), KALEIDOSCOPE_STILL="1")
    spied.pop("LD_PRELOAD", None)
    # Preloaded by env, after setpriv: the spy takes itself out of the environment of the
    # process it is loaded into, so that no process that one starts has it.
    preload = "LD_PRELOAD=" + " ".join([session.spy, *session.preload])
    return Layers(session.spawn(["env", preload, session.program(name), *args], spied,
                                pass_fds=pass_fds))


# One line of libwayland's log: a request ("-> ") or an event, its object and its arguments.
LOGGED = re.compile(r"^\[\s*[\d.]+\]\s+(-> )?(\w+)@(\d+)\.(\w+)\((.*)\)$")


class Layers:
    """A program on the layers, and what its stderr says of its surfaces."""

    def __init__(self, process):
        self.process = process

    def said(self):
        return self.process.said()[-3000:]

    def own_lines(self):
        """What the program itself wrote on stderr: every line but libwayland's log."""
        return [line for line in self.process.written()[1].splitlines()
                if not LOGGED.match(line) and not line.startswith("[")]

    def log(self):
        """Every request and event so far, in order: (request?, interface, id, message, args)."""
        lines = self.process.written()[1].splitlines()
        logged = []
        for line in lines[:-1]:  # the last line may still be in the writing
            match = LOGGED.match(line)
            if match:
                logged.append((bool(match[1]), match[2], int(match[3]), match[4], match[5]))
        return logged

    def surfaces(self):
        """Each layer surface the program made, in order: a dict of its output's name, its layer,
        its commits (their places in the log), the size and scale of each buffer it committed,
        and whether it was destroyed. Ids are given again once their objects are gone, so the
        log is read in its order."""
        outputs, surfaces, live, buffers, attached = {}, [], {}, {}, {}
        for place, (request, interface, number, message, args) in enumerate(self.log()):
            if interface == "wl_output" and message == "name" and not request:
                outputs[number] = args.strip('"')
            elif interface == "zwlr_layer_shell_v1" and message == "get_layer_surface":
                found = re.match(r"new id zwlr_layer_surface_v1@\d+, wl_surface@(\d+), "
                                 r"wl_output@(\d+), (\d+), ", args)
                surface = {"output": outputs.get(int(found[2])), "layer": int(found[3]),
                           "commits": [], "buffers": [], "scale": 1, "destroyed": False,
                           "args": args}
                surfaces.append(surface)
                live[int(found[1])] = surface
            elif interface == "wl_shm_pool" and message == "create_buffer":
                found = re.match(r"new id wl_buffer@(\d+), \d+, (\d+), (\d+), ", args)
                buffers[int(found[1])] = (int(found[2]), int(found[3]))
            elif interface == "wl_surface" and number in live and request:
                surface = live[number]
                if message == "attach":
                    found = re.match(r"wl_buffer@(\d+)", args)
                    attached[number] = buffers.get(int(found[1])) if found else None
                elif message == "set_buffer_scale":
                    surface["scale"] = int(args)
                elif message == "commit" and attached.get(number):
                    surface["commits"].append(place)
                    surface["buffers"].append((*attached.pop(number), surface["scale"]))
                elif message == "destroy":
                    surface["destroyed"] = True
                    del live[number]
        return surfaces

    def on(self, output):
        """The surfaces made on that output (the last is the one that counts)."""
        return [surface for surface in self.surfaces() if surface["output"] == output]

    def wait_for_frames(self, output, count, after=-1):
        """Waits until the program has committed count frames on the output after the log's
        place after; the places of those commits."""
        def committed():
            if self.process.poll() is not None:
                raise AssertionError("the program ended: " + self.said())
            places = [place for surface in self.on(output) for place in surface["commits"]
                      if place > after]
            return places[count - 1:] and places
        return wait_until(committed, STARTING, f"{count} frames on {output}; {self.said()}")

    def wait_exit(self, timeout=ANSWERING):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end: {self.said()}") from None

    def send(self, number):
        os.kill(self.process.pid, number)


def connected_socket(sway):
    """A socket connected to sway's display, as a locker hands one to the program it starts."""
    connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    connection.connect(os.path.join(sway.session.runtime, sway.display))
    return connection


class ScriptedCompositor:
    """Our own compositor (wayland/scripted_compositor.c), in a runtime folder of the test's own:
    it shows nothing, holds every frame callback until a step releases it, offers the
    fractional scale given (in 120ths; 0 for none), and writes a line for every buffer
    committed. It and the programs run as the test's own user."""

    def __init__(self, case, fractional, *outputs):
        self.case = case
        self.runtime = tempfile.mkdtemp(prefix="scripted-")
        os.chmod(self.runtime, 0o700)
        case.addCleanup(shutil.rmtree, self.runtime, ignore_errors=True)
        self.process = Process([program_path("scripted_compositor"), "wayland-scripted",
                                str(fractional), *outputs], env=self.env(), stdin=subprocess.PIPE,
                               start_new_session=True)
        case.addCleanup(stop, self.process)
        self.steps = 0
        wait_until(lambda: os.path.exists(os.path.join(self.runtime, "wayland-scripted")),
                   STARTING, "the scripted compositor; " + self.process.said())

    def env(self, **extra):
        env = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": self.runtime,
               "WAYLAND_DISPLAY": "wayland-scripted", **sanitizer_settings()}
        if "LD_PRELOAD" in os.environ:  # the sanitizer build's, which root can read
            env["LD_PRELOAD"] = os.environ["LD_PRELOAD"]
        env.update(extra)
        return env

    def launch(self, name, *args):
        process = Process([program_path(name), *args], env=self.env(), start_new_session=True,
                          preexec_fn=hearing_signals)
        self.case.addCleanup(stop, process)
        return process

    def step(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()
        self.steps += 1
        wait_until(lambda: self.process.written()[0].split().count("ok") >= self.steps, STARTING,
                   f"the compositor to take {line!r}; " + self.process.said())

    def commits(self, output):
        """(width, height, buffer scale, viewport width, viewport height) of every buffer
        committed on the output so far."""
        found = re.findall(rf"^commit {re.escape(output)} (\d+)x(\d+) scale (-?\d+) "
                           rf"viewport (-?\d+)x(-?\d+)$", self.process.written()[0], re.MULTILINE)
        return [tuple(int(n) for n in commit) for commit in found]

    def gone(self, output):
        """How many layer surfaces on the output the program has destroyed."""
        return self.process.written()[0].split("\n").count(f"gone {output}")

    def wait_for_commits(self, output, count, program):
        return wait_until(lambda: self.commits(output)[count - 1:] and self.commits(output),
                          STARTING, f"{count} frames on {output}; {program.said()}")
