// The page of one kaleidoscope program (the body's data-program names it): it checks that the
// browser can draw with WebGL, loads the program, and is what the program's web platform asks
// of the page: the canvas's size, its boxes and their buttons, the browser's full screen,
// downloads, the controls that stand in for the keys, a WebGL context lost and given back,
// and the end.
"use strict";

(function () {
  const program = document.body.dataset.program;
  // The build this page is of (the site's build writes it): the program's script and module
  // are asked for as that build's, so that the site's service worker gives both of one build
  // or neither, never one build's script with another's module.
  const build = document.body.dataset.build;
  const ofThisBuild = (file) => build ? `${file}?build=${encodeURIComponent(build)}` : file;
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("canvas");
  const controls = document.getElementById("controls");
  const box = document.getElementById("box");
  const boxCaption = document.getElementById("box-caption");
  const boxText = document.getElementById("box-text");
  const boxButtons = document.getElementById("box-buttons");
  const note = document.getElementById("note");
  const noteText = document.getElementById("note-text");
  const noteSaid = document.getElementById("note-said");
  const loading = document.getElementById("loading");
  const again = document.getElementById("again");
  const pauseButton = document.getElementById("pause");
  const motionNote = document.getElementById("motion-note");

  // The most pixels the drawing buffer has, whatever the device's pixel ratio: a phone's
  // whole screen at its own ratio is up to three times this, and draws at its refresh here.
  const kMostPixels = 1920 * 1080;
  // Downloads handed to the browser one at a time, this far apart: a browser drops a burst.
  const kDownloadSpacingMilliseconds = 250;
  // How long the controls stay after the last tap or pointer move.
  const kControlsMilliseconds = 3000;
  // How long the page waits for the browser to give a lost WebGL context back before it says
  // that the kaleidoscope cannot go on.
  const kContextBackMilliseconds = 10000;

  // A full-screen request made by a click that also answered a question: the program takes
  // its outcome when it asks for full screen.
  let fullScreenRequest = null;

  // ---- the note, the boxes ----------------------------------------------------------------

  // The note over the page: a sentence, what the program wrote (if anything), and a button
  // that starts the program again, or none. again: {label, address} or null.
  function showNote(text, start, said) {
    box.hidden = true;
    loading.hidden = true;
    noteText.textContent = text;
    noteSaid.textContent = said || "";
    noteSaid.hidden = !said;
    again.hidden = !start;
    if (start) {
      again.textContent = start.label;
      again.onclick = () => { location.href = start.address; };
    }
    note.hidden = false;
  }

  const startAgain = () => ({label: "Start again", address: location.href});

  // A box with the caption, the text and one button per label; a click hides it and runs
  // that button's action.
  function showBox(caption, text, warning, buttons) {
    boxCaption.textContent = caption;
    boxText.textContent = text;
    box.classList.toggle("warning", warning);
    boxButtons.replaceChildren();
    for (const [label, action] of buttons) {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = label;
      button.addEventListener("click", () => {
        box.hidden = true;
        action();
      });
      boxButtons.appendChild(button);
    }
    box.hidden = false;
    boxButtons.firstChild.focus();
  }

  // ---- the canvas's size ------------------------------------------------------------------

  // What the program's window asks for: its client size in CSS pixels, or the full screen.
  let wanted = null;
  // The drawing buffer's size last handed to the program, and a new one it has yet to take.
  let handed = null;
  let newSize = null;

  // The canvas's size on the page (CSS pixels) and its drawing buffer's (device pixels).
  function fittedSize() {
    // The viewport, scroll bars aside.
    const room = document.documentElement;
    let width, height;
    if (wanted.fullScreen) {
      width = page.inFullScreen() ? stage.clientWidth : room.clientWidth;
      height = page.inFullScreen() ? stage.clientHeight : room.clientHeight;
    } else {
      // The window's size where it fits; shrunk keeping its shape where it does not.
      const scale = Math.min(1, room.clientWidth / wanted.width, room.clientHeight / wanted.height);
      width = Math.floor(wanted.width * scale);
      height = Math.floor(wanted.height * scale);
    }
    width = Math.max(1, width);
    height = Math.max(1, height);
    const ratio = window.devicePixelRatio || 1;
    let pixelWidth = Math.round(width * ratio), pixelHeight = Math.round(height * ratio);
    if (pixelWidth * pixelHeight > kMostPixels) {
      const shrink = Math.sqrt(kMostPixels / (pixelWidth * pixelHeight));
      pixelWidth = Math.floor(pixelWidth * shrink);
      pixelHeight = Math.floor(pixelHeight * shrink);
    }
    return {width, height, pixels: [Math.max(1, pixelWidth), Math.max(1, pixelHeight)]};
  }

  function applyFit() {
    const size = fittedSize();
    canvas.style.width = `${size.width}px`;
    canvas.style.height = `${size.height}px`;
    return size.pixels;
  }

  // The viewport changed (the browser's window resized, the device turned, full screen
  // entered or left): the canvas fits it again, and the program hears of a new buffer size.
  function refit() {
    if (!wanted)
      return;
    const pixels = applyFit();
    if (!handed || pixels[0] !== handed[0] || pixels[1] !== handed[1]) {
      handed = pixels;
      newSize = pixels;
    }
  }
  // Until the program makes its window, the canvas shows at the size a window will have.
  wanted = {width: canvas.width, height: canvas.height, fullScreen: false};
  applyFit();
  window.addEventListener("resize", refit);
  if (window.visualViewport)
    window.visualViewport.addEventListener("resize", refit);
  window.addEventListener("orientationchange", refit);

  // ---- full screen and the screen kept awake ----------------------------------------------

  function requestFullScreen() {
    if (!stage.requestFullscreen)
      return Promise.resolve(false);
    return stage.requestFullscreen({navigationUI: "hide"}).then(() => true, () => false);
  }

  // A browser grants full screen only to a click or a key: where the program asks for it
  // without one (the page opened with --fullscreen), a box asks for the click.
  function askForFullScreen() {
    return new Promise((answer) => {
      showBox("Full screen", `${program} asks for the whole screen, which the browser gives ` +
              "only after a click or a tap.", false, [
        ["Full screen", () => requestFullScreen().then(answer)],
        ["Stay in the page", () => answer(false)],
      ]);
    });
  }

  let wakeLock = null;
  // While the kaleidoscope plays full screen, the screen stays on (where the browser offers
  // a wake lock); out of full screen it may sleep again.
  function keepScreenAwake(awake) {
    if (awake && !wakeLock && navigator.wakeLock) {
      wakeLock = navigator.wakeLock.request("screen");
      wakeLock.then((lock) => {
        lock.addEventListener("release", () => { wakeLock = null; });
        // Full screen may have been left while the lock was asked for.
        if (!page.inFullScreen() || document.visibilityState !== "visible")
          lock.release();
      }, () => { wakeLock = null; });
    } else if (!awake && wakeLock) {
      wakeLock.then((lock) => lock.release(), () => {});
    }
  }

  document.addEventListener("fullscreenchange", () => {
    keepScreenAwake(page.inFullScreen());
    refit();
    // The browser left full screen (its Escape, or the user's choice): the program follows.
    if (!page.inFullScreen() && window.Module && Module._kaleidoscopeLeftFullScreen)
      Module._kaleidoscopeLeftFullScreen();
  });
  // A browser gives the lock up when the page is hidden; it is taken again on return.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible")
      keepScreenAwake(page.inFullScreen());
  });

  // ---- the controls -----------------------------------------------------------------------

  // Keys the controls pressed, for the program to take one by one.
  const controlKeys = [];
  let controlsTimer = null;

  function hideControls() {
    // While the page says why the picture stands still, its play control stays in view.
    if (!motionNote.hidden)
      return;
    controls.classList.remove("shown");
    controlsTimer = null;
  }

  // ---- the pause ------------------------------------------------------------------------

  // Whether the picture is paused, as the page's control and the Space key have made it: the
  // control says what it will do.
  let paused = false;
  function pausedNow(now) {
    paused = now;
    pauseButton.textContent = paused ? "▶" : "⏸";
    pauseButton.setAttribute("aria-label", paused ? "Play" : "Pause");
    pauseButton.title = paused ? "Play (Space)" : "Pause (Space)";
    if (!paused)
      motionNote.hidden = true;
  }
  // The program takes Space from the keyboard itself; the page only follows it, while the
  // program has a window and no box has the keys.
  window.addEventListener("keydown", (event) => {
    if (event.key === " " && !event.repeat && handed && box.hidden && note.hidden)
      pausedNow(!paused);
  });
  // A device that asks for reduced motion gets the picture paused from its first frame, with
  // the play control in view and a sentence that says why.
  const reducedMotion = window.matchMedia &&
    window.matchMedia("(prefers-reduced-motion: reduce)").matches;
  let motionAsked = false;
  function startAsMotionAsks() {
    if (motionAsked || !reducedMotion)
      return;
    motionAsked = true;
    controlKeys.push(32);
    pausedNow(true);
    motionNote.hidden = false;
    controls.classList.add("shown");
  }

  // ---- the power supply ---------------------------------------------------------------------

  // Whether the device runs on its battery, where the browser says (the Battery Status API):
  // 1 on mains, 0 on battery, 255 unknown, as Windows says it.
  let lineStatus = 255;
  if (navigator.getBattery) {
    navigator.getBattery().then((battery) => {
      const follow = () => { lineStatus = battery.charging ? 1 : 0; };
      follow();
      battery.addEventListener("chargingchange", follow);
    }, () => {});
  }

  // Shown while the program has a window to take their keys.
  function showControls() {
    if (!handed || stage.hidden)
      return;
    controls.classList.add("shown");
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(hideControls, kControlsMilliseconds);
  }

  stage.addEventListener("pointerdown", showControls);
  stage.addEventListener("pointermove", showControls);
  controls.addEventListener("focusin", showControls);
  for (const button of controls.querySelectorAll("button[data-key]")) {
    button.addEventListener("click", () => {
      const key = Number(button.dataset.key);
      if (key === 32)
        pausedNow(!paused);
      showControls();
      // Full screen is entered from the tap itself, which the browser asks for; the program
      // then goes full screen as F1 makes it.
      if (key === 112 && !page.inFullScreen() && !fullScreenRequest)
        fullScreenRequest = requestFullScreen();
      controlKeys.push(key);
    });
  }

  // ---- downloads ----------------------------------------------------------------------------

  const downloads = [];
  let downloading = false;

  function nextDownload() {
    const next = downloads.shift();
    downloading = next !== undefined;
    if (!downloading)
      return;
    const [name, bytes] = next;
    const url = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    setTimeout(nextDownload, kDownloadSpacingMilliseconds);
  }

  // ---- a lost WebGL context ---------------------------------------------------------------

  let contextLost = false;
  let contextBack = false;
  let frameWhenBack = null;
  let givingUp = null;

  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();  // the browser gives it back when it can
    contextLost = true;
    givingUp = setTimeout(() => {
      showNote(`The browser has taken the canvas's WebGL context away from ${program} and ` +
               "has not given it back, so the kaleidoscope cannot go on.", startAgain());
    }, kContextBackMilliseconds);
  });
  canvas.addEventListener("webglcontextrestored", () => {
    clearTimeout(givingUp);
    note.hidden = true;
    contextLost = false;
    contextBack = true;
    if (frameWhenBack) {
      const frame = frameWhenBack;
      frameWhenBack = null;
      frame();
    }
  });

  // ---- what the program asks of the page --------------------------------------------------

  // Every line the program writes, for the note at its end.
  const said = [];
  const kMostLinesKept = 200;
  function keepLine(line) {
    if (said.length < kMostLinesKept)
      said.push(line);
  }

  const page = {
    // Frames the program has drawn and handed to the browser, and the time the program's
    // thread spent on them, for whoever watches the page (the tests, the benchmark).
    frames: 0,
    busyMilliseconds: 0,
    frameStart: null,
    frameStarts() {
      page.frameStart = performance.now();
    },
    frameDrawn() {
      page.frames += 1;
      if (page.frameStart !== null)
        page.busyMilliseconds += performance.now() - page.frameStart;
      page.frameStart = null;
    },
    // The browser's next animation frame; while the WebGL context is lost, the first one
    // after it is back.
    nextFrame() {
      return new Promise((resume) => {
        const frame = () => requestAnimationFrame(() => resume());
        // A page not shown draws nothing: its next frame comes once it is shown again.
        const shown = () => {
          if (document.visibilityState !== "hidden")
            return frame();
          const again = () => {
            if (document.visibilityState === "hidden")
              return;
            document.removeEventListener("visibilitychange", again);
            frame();
          };
          document.addEventListener("visibilitychange", again);
        };
        if (contextLost)
          frameWhenBack = shown;
        else
          shown();
      });
    },
    lineStatus() {
      return lineStatus;
    },
    // The size of the canvas's drawing buffer for a window of that client size, or for the
    // full screen; the canvas keeps fitting the page from now on.
    fitCanvas(width, height, fullScreen) {
      wanted = {width, height, fullScreen};
      handed = applyFit();
      newSize = null;
      startAsMotionAsks();
      return handed;
    },
    takeCanvasSize() {
      const size = newSize;
      newSize = null;
      return size;
    },
    takeContextBack() {
      const back = contextBack;
      contextBack = false;
      return back;
    },
    takeKey() {
      return controlKeys.length > 0 ? controlKeys.shift() : 0;
    },
    // Whether the screen is kept awake now (for the tests).
    keepsScreenAwake() {
      return wakeLock ? wakeLock.then((lock) => !lock.released, () => false)
                      : Promise.resolve(false);
    },
    // Yes (1) or No (0), from the user's click. Yes also asks the browser for full screen
    // there and then, while the click still lets a page ask for it.
    ask(caption, text) {
      return new Promise((answer) => {
        showBox(caption, text, false, [
          ["Yes", () => { fullScreenRequest = requestFullScreen(); answer(1); }],
          ["No", () => answer(0)],
        ]);
      });
    },
    tell(caption, text, warning) {
      showBox(caption, text, warning, [["OK", () => {}]]);
    },
    enterFullScreen() {
      const request = fullScreenRequest || (page.inFullScreen() ? Promise.resolve(true)
                                                                : requestFullScreen());
      fullScreenRequest = null;
      return request.then((entered) => entered || !stage.requestFullscreen ? entered
                                                                           : askForFullScreen());
    },
    leaveFullScreen() {
      if (document.fullscreenElement)
        document.exitFullscreen().catch(() => {});
    },
    inFullScreen() {
      return document.fullscreenElement === stage;
    },
    download(name, bytes) {
      downloads.push([name, bytes]);
      if (!downloading)
        nextDownload();
    },
    ended(exitCode) {
      page.leaveFullScreen();
      stage.hidden = true;
      // A box still up says why: it stays in the note.
      const why = box.hidden ? "" : `${boxCaption.textContent}: ${boxText.textContent}\n`;
      const end = exitCode === 0 ? `${program} has ended.`
                                 : `${program} has ended after an error (exit code ${exitCode}).`;
      // What the program wrote is shown where it is the answer (--help, --version) or says
      // why it ended; a program that never drew would end the same way again with the same
      // options, so it is started again without them.
      const answered = page.frames === 0;
      const shown = exitCode !== 0 || answered ? said.join("\n") : "";
      const start = answered && location.search
        ? {label: "Start without options", address: location.pathname}
        : startAgain();
      showNote(why + end, start, shown);
    },
  };

  // ---- start ------------------------------------------------------------------------------

  // A page opened from a file cannot load its program: browsers let no page read files
  // beside it.
  if (location.protocol === "file:") {
    stage.hidden = true;
    showNote(`${program} cannot start from a file opened in the browser, which lets no page ` +
             "load its program from the disk. Serve this folder over HTTP and open the page " +
             `there: for example, run "python3 -m http.server --bind 127.0.0.1" in the ` +
             `folder and open http://127.0.0.1:8000/${program}.html.`, null);
    return;
  }

  // No WebGL, no kaleidoscope: say so here rather than fail inside the program.
  const probe = document.createElement("canvas");
  const gl = probe.getContext("webgl") || probe.getContext("experimental-webgl");
  if (!gl) {
    stage.hidden = true;
    showNote(`${program} draws with WebGL, which this browser does not offer or has switched ` +
             "off, so the kaleidoscope cannot be shown here.", null);
    return;
  }
  const lose = gl.getExtension("WEBGL_lose_context");
  if (lose)
    lose.loseContext();

  // The site keeps its files for the next visit, which then draws without the server: the
  // pages of the site, which name its manifest.
  if ("serviceWorker" in navigator && document.querySelector('link[rel="manifest"]'))
    navigator.serviceWorker.register("service-worker.js").catch(() => {});

  // The canvas's one WebGL context, made here as the program draws on it: no alpha, a depth
  // buffer, and a drawing buffer that keeps the frame after the browser has shown it, as a
  // desktop's back buffer does (a snapshot reads it between frames). Every context the
  // program makes is this one.
  canvas.getContext("webgl", {alpha: false, depth: true, stencil: false, antialias: false,
                              preserveDrawingBuffer: true});

  // The program's command line, from the page's address (discs.html?--exact&--layout=3):
  // the options the desktop programs take, each percent-decoded where it is valid
  // percent-encoding and as it stands where it is not (the program then says what it makes
  // of it). Without a choice of the way of drawing, the light way, which is the faster one in
  // a browser: ahead of the user's options, which it must not change the meaning of.
  const decoded = (option) => {
    try {
      return decodeURIComponent(option);
    } catch (error) {
      return option;
    }
  };
  const programArguments = location.search.length > 1
    ? location.search.slice(1).split("&").map(decoded)
    : [];
  if (!programArguments.includes("--exact") && !programArguments.includes("--light"))
    programArguments.unshift("--light");

  // The bytes of the program's .wasm as they arrive, the note showing how far they have come.
  async function readWithProgress(response) {
    const total = Number(response.headers.get("Content-Length")) || 0;
    if (!response.body || !total)
      return response.arrayBuffer();
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done)
        return new Blob(parts).arrayBuffer();
      parts.push(value);
      received += value.length;
      // A server that compresses the file gives its compressed length: up to 100 % then.
      const share = Math.min(1, received / total);
      loading.value = share;
      noteText.textContent = `Loading ${program}… ${Math.floor(100 * share)} %`;
    }
  }

  // The program's .wasm, fetched here so that the page shows how far the download has come
  // and says in a sentence why it failed, then made into the program.
  async function startProgram(imports, receive) {
    const name = `${program}.wasm`;
    const fail = (text) => {
      stage.hidden = true;
      showNote(text, startAgain());
    };
    showNote(`Loading ${program}…`, null);
    loading.hidden = false;
    loading.removeAttribute("value");
    let bytes;
    try {
      const response = await fetch(ofThisBuild(name)).catch(() => {
        throw new Error("the server could not be reached");
      });
      if (!response.ok)
        throw new Error(`the server answered ${response.status} ${response.statusText}`.trim());
      bytes = await readWithProgress(response);
    } catch (error) {
      fail(`${program} could not be loaded: ${name} did not arrive (${error.message}).`);
      return;
    }
    let made;
    try {
      made = await WebAssembly.instantiate(bytes, imports);
    } catch (error) {
      fail(`${program} could not be started: ${error.message}`);
      return;
    }
    note.hidden = true;
    try {
      receive(made.instance, made.module);
    } catch (error) {
      // A module that does not fit its script (of another build, or damaged on the way).
      fail(`${program} could not be started: ${error.message}`);
    }
  }

  window.Module = {
    arguments: programArguments,
    canvas,
    page,
    print(line) {
      keepLine(line);
      console.log(line);
    },
    printErr(line) {
      keepLine(line);
      console.warn(line);
    },
    instantiateWasm(imports, receive) {
      startProgram(imports, receive);
      return {};
    },
    onAbort(what) {
      stage.hidden = true;
      showNote(`${program} stopped: ${what}`, startAgain(), said.join("\n"));
    },
  };
  const script = document.createElement("script");
  script.src = ofThisBuild(`${program}.js`);
  script.addEventListener("error", () => showNote(`${program}.js could not be loaded.`,
                                                  startAgain()));
  document.body.appendChild(script);
})();
