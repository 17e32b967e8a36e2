"""The soak's web part: a program's page running for minutes in headless Chromium (SwiftShader),
as the browser tests show it, with its JavaScript heap, its WebGL objects, its frames and the
browser's processes sampled at an interval, to show that what the page holds stays flat.

The WebGL objects are counted by the page itself, independently of the program: a script put
into every new document before the page's own wraps the create and delete calls of the WebGL
contexts' prototypes and keeps, for each kind, how many are live (made and not yet deleted).

    run(minutes, folder, log, program="discs", options=()) -> dict

The site is the built dist/web of a tree: the tree argument, else $KALEIDOSCOPE_TREE, else the
repository this file sits in (the parent of bench/). Run by Debian's python3, which has
selenium; the browser and its driver are the tests' (tests/e2e/test_web.py).
"""

import json
import os
import sys
import time

from measures import descendants, slope

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The kinds of WebGL object counted: each has a createX and a deleteX call.
KINDS = ("Texture", "Buffer", "Program", "Shader", "Framebuffer", "Renderbuffer")

# Put into every new document before its own scripts. Each kind's live objects are kept in a
# WeakSet, so that deleting an object twice, deleting null or deleting what another wrapper
# already took counts once; window.soakLive holds the counts, window.soakErrors the page's
# uncaught errors and rejections. window.soakSample() gives what one sample reads in the page:
# the live counts, the program's frames, the page's errors, the note the page shows when the
# program has ended or failed, the size of the program's WebAssembly memory, and Chromium's own
# figure for the JavaScript heap.
COUNTING_SCRIPT = """
(() => {
  const kinds = %s;
  const live = {};
  const objects = {};
  for (const kind of kinds) {
    live[kind] = 0;
    objects[kind] = new WeakSet();
  }
  window.soakLive = live;
  window.soakErrors = [];
  window.addEventListener("error", (event) => {
    window.soakErrors.push(`${event.message} (${event.filename}:${event.lineno})`);
  });
  window.addEventListener("unhandledrejection", (event) => {
    window.soakErrors.push(`unhandled rejection: ${event.reason}`);
  });
  window.soakSample = () => {
    const note = document.getElementById("note");
    return {
      live: Object.assign({}, live),
      frames: window.Module && Module.page ? Module.page.frames : 0,
      errors: window.soakErrors.slice(),
      note: note && !note.hidden ? document.getElementById("note-text").textContent : null,
      wasm: window.Module && Module.HEAP8 ? Module.HEAP8.buffer.byteLength : null,
      performanceHeap: performance.memory ? performance.memory.usedJSHeapSize : null,
      fullScreen: document.fullscreenElement ? document.fullscreenElement.id : null,
    };
  };
  const prototypes = [window.WebGLRenderingContext, window.WebGL2RenderingContext]
    .filter((type) => type).map((type) => type.prototype);
  for (const calls of prototypes) {
    for (const kind of kinds) {
      const make = calls["create" + kind], remove = calls["delete" + kind];
      if (!make || !remove)
        continue;
      calls["create" + kind] = function (...rest) {
        const made = make.apply(this, rest);
        if (made && !objects[kind].has(made)) {
          objects[kind].add(made);
          live[kind] += 1;
        }
        return made;
      };
      calls["delete" + kind] = function (object, ...rest) {
        if (object && objects[kind].has(object)) {
          objects[kind].delete(object);
          live[kind] -= 1;
        }
        return remove.call(this, object, ...rest);
      };
    }
  }
})();
""" % json.dumps(list(KINDS))


def _page_state(driver):
    """window.soakSample() in the page, through the DevTools protocol's Runtime.evaluate: the
    driver's execute_script wraps each call in a script of its own, and the page's heap keeps
    some 230 bytes of every one, which would be the soak's own slope. None before the counting
    script has run."""
    answer = driver.execute_cdp_cmd("Runtime.evaluate", {
        "expression": "window.soakSample ? soakSample() : null",
        "returnByValue": True, "silent": True})
    if "exceptionDetails" in answer:
        raise RuntimeError(f"the page's sample failed: {answer['exceptionDetails'].get('text')}")
    return answer["result"].get("value")


def _wait_for(driver, holds, timeout, what):
    """The page's state once holds(state) is true, read every tenth of a second."""
    deadline = time.monotonic() + timeout
    while True:
        state = _page_state(driver)
        if state is not None and holds(state):
            return state
        if time.monotonic() > deadline:
            raise TimeoutError(f"waited {timeout} s for {what}")
        time.sleep(0.1)


def _wait_for_frames(driver, count, timeout=60):
    start = _page_state(driver)["frames"]
    _wait_for(driver, lambda state: state["frames"] >= start + count, timeout, f"{count} frames")


def _tests_module(tree):
    """The browser tests' module of the tree, for its Site, Browser and Keys."""
    folder = os.path.join(tree, "tests", "e2e")
    if folder not in sys.path:
        sys.path.insert(0, folder)
    import test_web
    if test_web.webdriver is None:
        raise RuntimeError("the web soak needs python3-selenium and chromium-driver: run it "
                           "with Debian's python3 (scripts/install-deps --tests)")
    return test_web


def _resident_by_type(driver_pid):
    """The resident size in bytes of Chromium's processes under the driver, summed by the
    process's --type (renderer, gpu-process, utility, zygote; "browser" for the main one), and
    the largest renderer's alone ("renderer-largest": the page's, which holds the program's
    memory; the others are the browser's own pages)."""
    sizes = {}
    for pid in descendants(driver_pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                # Chromium's child processes write their command line again as one string.
                arguments = f.read().decode(errors="replace").replace("\0", " ").split()
            with open(f"/proc/{pid}/status") as f:
                rss = next((int(line.split()[1]) * 1024 for line in f
                            if line.startswith("VmRSS:")), 0)
        except OSError:
            continue
        if not arguments or "chrom" not in os.path.basename(arguments[0]):
            continue
        if os.path.basename(arguments[0]) == "chromedriver":
            continue
        kind = next((a.split("=", 1)[1] for a in arguments if a.startswith("--type=")), "browser")
        sizes[kind] = sizes.get(kind, 0) + rss
        if kind == "renderer":
            sizes["renderer-largest"] = max(sizes.get("renderer-largest", 0), rss)
    return sizes


def _slope_per_hour(points):
    """The least-squares slope of (seconds, value) points, in value per hour; None for fewer
    than two points."""
    per_second = slope(points)
    return None if per_second is None else 3600 * per_second


def _rate(earlier, later):
    """Frames per second between two samples."""
    span = later[0] - earlier[0]
    return (later[4] - earlier[4]) / span if span > 0 else None


def _press_keys(test_web, browser, program, log, rounds=3):
    """The program's keys, a few rounds of them, each a few frames after the last: the seven
    layouts, mirroring off and on, and for discs the glow on and off; then F1 twice, into the
    browser's full screen and back, which builds the window and its context's objects again
    twice. Keys go in as the tests send them (test_web.Browser.keys)."""
    driver = browser.driver
    keys = [str(n) for n in range(1, 8)] + ["m", "m"] + (["s", "s"] if program == "discs" else [])
    for _ in range(rounds):
        for key in keys:
            browser.keys(key)
            _wait_for_frames(driver, 5)
    log(f"web soak: pressed {' '.join(keys)} {rounds} times")
    browser.keys(test_web.Keys.F1)
    _wait_for(driver, lambda state: state["fullScreen"] == "stage", 30,
              "the browser's full screen after F1")
    _wait_for_frames(driver, 10)
    browser.keys(test_web.Keys.F1)
    _wait_for(driver, lambda state: state["fullScreen"] is None, 30,
              "the page again after the second F1")
    _wait_for_frames(driver, 10)
    log("web soak: F1 twice, full screen and back")


def run(minutes, folder, log, program="discs", options=(), interval=30, tree=None,
        keys_at=600, collect_garbage=True):
    """Runs program's page for that many minutes and samples it every interval seconds;
    writes the result as web-<program>.json in folder and returns it.

    keys_at: seconds into the run when the keys are pressed (_press_keys); a run that ends
    before then presses them half-way through instead, so that every run exercises the state
    they rebuild. collect_garbage: each sample's heap is taken after a full garbage collection,
    so that what is read is what the page keeps, not garbage that happens to wait for the
    collector; a leak survives the collection."""
    tree = os.path.abspath(tree or os.environ.get("KALEIDOSCOPE_TREE") or ROOT)
    site_folder = os.path.join(tree, "dist", "web")
    if not os.path.exists(os.path.join(site_folder, f"{program}.wasm")):
        raise FileNotFoundError(f"no web build of {program} in {site_folder} (scripts/build-web)")
    test_web = _tests_module(tree)
    from selenium.webdriver.remote.remote_connection import RemoteConnection

    duration = minutes * 60
    if keys_at is not None and keys_at >= duration:
        keys_at = duration / 2
    address = f"{program}.html?" + "&".join(["--window", *options])

    site = browser = None
    samples, extras, console_errors, page_errors = [], [], [], []
    ended = None
    keys_pressed_at = None
    start = time.monotonic()
    try:
        site = test_web.Site(site_folder)
        # Every call to the driver gives up after two minutes rather than hang the soak (the
        # driver's own page-load and script timeouts are shorter).
        previous = RemoteConnection.get_timeout()
        RemoteConnection.set_timeout(120)
        try:
            browser = test_web.Browser()
        finally:
            if previous is None:
                RemoteConnection.reset_timeout()
            else:
                RemoteConnection.set_timeout(previous)
        driver = browser.driver
        driver_pid = driver.service.process.pid
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": COUNTING_SCRIPT})
        log(f"web soak: {program} for {minutes} min from {site.url}{address}")
        browser.open(site.url + address)
        if _page_state(driver) is None:
            raise RuntimeError("the counting script did not run before the page")
        # Past its first frames, or stopped with the page's note saying why (an option it does
        # not take, a failed download).
        state = _wait_for(driver, lambda state: state["frames"] > 10 or (
            state["note"] is not None and not state["note"].startswith("Loading")),
            120, f"{program}'s first frames")
        if state["frames"] <= 10:
            raise RuntimeError(f"{program} did not start: {state['note']}")

        start = time.monotonic()
        due = 0.0
        while True:
            elapsed = time.monotonic() - start
            if keys_at is not None and keys_pressed_at is None and elapsed >= keys_at:
                _press_keys(test_web, browser, program, log)
                keys_pressed_at = round(time.monotonic() - start, 1)
                continue
            if elapsed < due:
                time.sleep(min(due - elapsed, 5))
                continue

            if collect_garbage:
                driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
            heap = driver.execute_cdp_cmd("Runtime.getHeapUsage", {})
            state = _page_state(driver)
            seconds = round(time.monotonic() - start, 1)
            sample = (seconds, int(heap["usedSize"]), int(heap["totalSize"]),
                      {kind: state["live"].get(kind, 0) for kind in KINDS}, state["frames"])
            samples.append(sample)
            extras.append({"seconds": seconds, "wasm_memory": state["wasm"],
                           "performance_heap": state["performanceHeap"],
                           "resident": _resident_by_type(driver_pid)})
            for error in state["errors"][len(page_errors):]:
                page_errors.append(error)
                log(f"web soak: page error: {error}")
            for error in browser.errors()[len(console_errors):]:
                console_errors.append(error)
                log(f"web soak: console error: {error}")
            rate = f", {_rate(samples[-2], sample):.1f} fps" if len(samples) > 1 else ""
            live = " ".join(f"{kind[0]}{count}" for kind, count in sample[3].items())
            log(f"web soak: {seconds:6.0f} s heap {sample[1] / 1e6:.2f}/{sample[2] / 1e6:.2f} MB, "
                f"wasm {(state['wasm'] or 0) / 1e6:.1f} MB, WebGL {live}, "
                f"{sample[4]} frames{rate}")
            if state["note"] is not None:
                ended = state["note"]
                log(f"web soak: the page stopped the program: {ended}")
                break
            if seconds >= duration:
                break
            due = min(due + interval, duration)
    finally:
        if browser is not None:
            try:
                browser.close()
            except Exception as error:  # the browser may already be gone; the server still goes
                log(f"web soak: closing the browser: {error}")
        if site is not None:
            site.close()

    result = _summary(samples, extras, console_errors, page_errors, ended, keys_pressed_at,
                      program, options, interval)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"web-{program}.json"), "w") as f:
        json.dump(result, f, indent=1)
    return result


def _summary(samples, extras, console_errors, page_errors, ended, keys_pressed_at, program,
             options, interval):
    settled = [s for s in samples if s[0] >= 120] or samples[-2:]
    used = [s[1] for s in settled]
    baseline = next((s for s in samples if s[0] >= 60), samples[-1] if samples else None)
    final = samples[-1] if samples else None
    first_after_keys = next((s for s in samples if keys_pressed_at is not None and
                             s[0] >= keys_pressed_at), None)
    wasm = [e["wasm_memory"] for e in extras if e["wasm_memory"] is not None]
    # The keys rebuild the program's state once, which may leave the heap a step higher for
    # good: the slope on either side of them, and the step, tell that from a steady growth.
    before_keys = [(s[0], s[1]) for s in settled
                   if keys_pressed_at is None or s[0] < keys_pressed_at]
    after_keys = [(s[0], s[1]) for s in samples
                  if keys_pressed_at is not None and s[0] >= keys_pressed_at]
    last_before = [s for s in samples if keys_pressed_at is not None and s[0] < keys_pressed_at]
    resident = {}
    for extra in extras[len(extras) - len(settled):]:
        for kind, size in extra["resident"].items():
            resident.setdefault(kind, []).append((extra["seconds"], size))
    return {
        "program": program,
        "options": list(options),
        "interval": interval,
        "minutes": samples[-1][0] / 60 if samples else 0,
        "samples": samples,
        "heap_slope_bytes_per_hour": _slope_per_hour([(s[0], s[1]) for s in settled]),
        "heap_range": [min(used), max(used)] if used else None,
        "heap_slope_before_keys": _slope_per_hour(before_keys),
        "heap_slope_after_keys": _slope_per_hour(after_keys),
        "heap_step_at_keys": after_keys[0][1] - last_before[-1][1]
        if after_keys and last_before else None,
        "webgl_after_first_minute": baseline[3] if baseline else None,
        "webgl_at_end": final[3] if final else None,
        "webgl_flat": bool(baseline and final and baseline[3] == final[3]),
        "webgl_max": {kind: max(s[3][kind] for s in samples) for kind in KINDS} if samples else None,
        "keys_pressed_at": keys_pressed_at,
        "webgl_flat_since_keys": first_after_keys[3] == final[3] if first_after_keys else None,
        "fps_first": _rate(samples[0], samples[1]) if len(samples) > 1 else None,
        "fps_last": _rate(samples[-2], samples[-1]) if len(samples) > 1 else None,
        "wasm_memory_range": [min(wasm), max(wasm)] if wasm else None,
        "resident_slope_bytes_per_hour": {kind: _slope_per_hour(points)
                                          for kind, points in resident.items()},
        "resident_at_end": extras[-1]["resident"] if extras else None,
        "extras": extras,
        "ended": ended,
        "page_errors": page_errors,
        "console_errors": console_errors,
    }


if __name__ == "__main__":
    # bench/soak_web.py <minutes> <folder> [program [interval]]: one run, its summary printed.
    arguments = sys.argv[1:]
    outcome = run(float(arguments[0]), arguments[1], lambda text: print(text, flush=True),
                  program=arguments[2] if len(arguments) > 2 else "discs",
                  interval=float(arguments[3]) if len(arguments) > 3 else 30)
    print(json.dumps({k: v for k, v in outcome.items() if k not in ("samples", "extras")},
                     indent=1))
