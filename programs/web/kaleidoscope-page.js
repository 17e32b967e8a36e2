// The page of one kaleidoscope program (the body's data-program names it): it checks that the
// browser can draw with WebGL, loads the program, and is what the program's web platform asks
// of the page: its boxes and their buttons, the browser's full screen, downloads, and the end.
"use strict";

(function () {
  const program = document.body.dataset.program;
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("canvas");
  const box = document.getElementById("box");
  const boxCaption = document.getElementById("box-caption");
  const boxText = document.getElementById("box-text");
  const boxButtons = document.getElementById("box-buttons");
  const note = document.getElementById("note");
  const noteText = document.getElementById("note-text");
  const again = document.getElementById("again");

  // A full-screen request made by a click that also answered a question: the program takes
  // its outcome when it asks for full screen.
  let fullScreenRequest = null;

  function showNote(text, canStartAgain) {
    box.hidden = true;
    noteText.textContent = text;
    again.hidden = !canStartAgain;
    note.hidden = false;
  }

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

  function requestFullScreen() {
    if (!stage.requestFullscreen)
      return Promise.resolve(false);
    return stage.requestFullscreen({navigationUI: "hide"}).then(() => true, () => false);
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
      return request;
    },
    leaveFullScreen() {
      if (document.fullscreenElement)
        document.exitFullscreen().catch(() => {});
    },
    inFullScreen() {
      return document.fullscreenElement === stage;
    },
    fullScreenSize() {
      return page.inFullScreen() ? [stage.clientWidth, stage.clientHeight]
                                 : [screen.width, screen.height];
    },
    download(name, bytes) {
      const url = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
      const link = document.createElement("a");
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    },
    ended(exitCode) {
      page.leaveFullScreen();
      stage.hidden = true;
      // A box still up says why: it stays in the note.
      const why = box.hidden ? "" : `${boxCaption.textContent}: ${boxText.textContent}\n`;
      showNote(why + (exitCode === 0 ? `${program} has ended.`
                                     : `${program} has ended after an error (exit code ${exitCode}).`),
               true);
    },
  };

  again.addEventListener("click", () => location.reload());
  // The browser left full screen (its Escape, or the user's choice): the program follows.
  document.addEventListener("fullscreenchange", () => {
    if (!page.inFullScreen() && window.Module && Module._kaleidoscopeLeftFullScreen)
      Module._kaleidoscopeLeftFullScreen();
  });

  // No WebGL, no kaleidoscope: say so here rather than fail inside the program.
  const probe = document.createElement("canvas");
  const gl = probe.getContext("webgl") || probe.getContext("experimental-webgl");
  if (!gl) {
    stage.hidden = true;
    showNote(`${program} draws with WebGL, which this browser does not offer or has switched ` +
             "off, so the kaleidoscope cannot be shown here.", false);
    return;
  }
  const lose = gl.getExtension("WEBGL_lose_context");
  if (lose)
    lose.loseContext();

  // The canvas's one WebGL context, made here as the program draws on it: no alpha, a depth
  // buffer, and a drawing buffer that keeps the frame after the browser has shown it, as a
  // desktop's back buffer does (a snapshot reads it between frames). Every context the
  // program makes is this one.
  canvas.getContext("webgl", {alpha: false, depth: true, stencil: false, antialias: false,
                              preserveDrawingBuffer: true});

  // The program's command line, from the page's address (discs.html?--exact&--layout=3):
  // the options the desktop programs take. Without a choice of the way of drawing, the light
  // way, which is the faster one in a browser.
  const programArguments = location.search.length > 1
    ? location.search.slice(1).split("&").map((option) => decodeURIComponent(option))
    : [];
  if (!programArguments.includes("--exact") && !programArguments.includes("--light"))
    programArguments.push("--light");

  window.Module = {
    arguments: programArguments,
    canvas,
    page,
    onAbort(what) {
      stage.hidden = true;
      showNote(`${program} stopped: ${what}`, true);
    },
  };
  const script = document.createElement("script");
  script.src = `${program}.js`;
  script.addEventListener("error", () => showNote(`${program}.js could not be loaded.`, true));
  document.body.appendChild(script);
})();
