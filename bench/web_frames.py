#!/usr/bin/python3
"""The web build's frames in headless Chromium (SwiftShader), for bench/run --web: one line of
JSON per page and way of drawing, with the frames per second the browser gave, the program's
own time on the page's main thread per frame, and the CPU of all the browser's processes per
frame (SwiftShader draws in the GPU process). Run by Debian's python3, which has selenium.

    bench/web_frames.py [--uncapped] <seconds> <variant>...
        a variant: program,layout,glow,way[,ratio]: with a ratio, the page as a device of that
        pixel ratio shows it (the canvas's drawing buffer that many times larger each way);
        --uncapped: without the page's cap on the buffer's pixels (a copy of the site served)
"""

import json
import os
import shutil
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from measures import descendants  # noqa: E402
from test_web import SITE, Browser, Site  # noqa: E402


def cpu_seconds(pids):
    total = 0.0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, ValueError, IndexError):
            pass
    return total


def uncapped_site():
    """A copy of the site whose page gives the drawing buffer as many pixels as it asks for."""
    folder = tempfile.mkdtemp(prefix="uncapped-site-")
    for name in os.listdir(SITE):
        shutil.copy(os.path.join(SITE, name), folder)
    script = os.path.join(folder, "kaleidoscope-page.js")
    with open(script, encoding="utf-8") as f:
        text = f.read()
    capped = "const kMostPixels = 1920 * 1080;"
    assert capped in text, "the page's cap is not where it was"
    with open(script, "w", encoding="utf-8") as f:
        f.write(text.replace(capped, "const kMostPixels = Infinity;"))
    return folder


def main():
    arguments = sys.argv[1:]
    folder = uncapped_site() if arguments[0] == "--uncapped" else None
    if folder:
        arguments = arguments[1:]
    seconds = float(arguments[0])
    site = Site(folder or SITE)
    browser = Browser()
    try:
        driver_pid = browser.driver.service.process.pid
        for variant in arguments[1:]:
            program, layout, glow, way, *ratio = variant.split(",")
            if ratio:
                browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": 1024, "height": 768, "deviceScaleFactor": float(ratio[0]),
                    "mobile": False})
            options = ["--window", f"--layout={layout}", f"--{way}"]
            if glow == "on":
                options.append("--glow")
            browser.open(site.url + f"{program}.html?" + "&".join(options))
            browser.wait_for_frames(20)  # started and past its first frames
            time.sleep(1)
            pids = descendants(driver_pid)
            state = "return [Module.page.frames, Module.page.busyMilliseconds]"
            frames, busy = browser.run(state)
            start, cpu = time.monotonic(), cpu_seconds(pids)
            time.sleep(seconds)
            frames_end, busy_end = browser.run(state)
            span, cpu = time.monotonic() - start, cpu_seconds(pids) - cpu
            count = frames_end - frames
            pixels = browser.run("return canvas.width * canvas.height")
            print(json.dumps({"variant": variant, "pixels": pixels, "fps": count / span,
                              "main_ms": (busy_end - busy) / max(count, 1),
                              "cpu_ms": 1000 * cpu / max(count, 1)}), flush=True)
    finally:
        browser.close()
        site.close()
        if folder:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
