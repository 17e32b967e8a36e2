// The page around the canvas, as the web platform sees it: what it asks of the page's script
// (web/kaleidoscope-page.js, which each program's page loads before the program). Calls that
// wait for the page suspend the program's one thread and let the browser run meanwhile.
#pragma once

#include "platform/win32.h"

// Until the browser's next animation frame: the frame just drawn (afterFrame) is shown, and
// the browser paces the frames to its display; without one, the program only waits for the
// page. While the browser has taken the canvas's WebGL context away, until it gives it back:
// nothing can be drawn meanwhile. A page the browser does not show has no animation frames:
// the program waits until it is shown again.
void waitForBrowserFrame(bool afterFrame);

// Whether the device runs on its battery, as the page's script last heard from the browser
// (the Battery Status API, where the browser offers it): 1 on mains, 0 on battery, 255 when
// the browser does not say.
int pageLineStatus();

// The canvas's size in pixels for a window: in, the client size the window asks for; out,
// what the page makes of it. In the page the canvas keeps that size in CSS pixels where it
// fits the browser's window, and shrinks keeping its shape where it does not; in full screen
// it fills the screen, whatever was asked. Its drawing buffer is that many CSS pixels times
// the device's pixel ratio, up to a cap on the pixel count. The page keeps fitting the canvas
// as the browser's window changes.
void fitCanvas(bool fullScreen, int &width, int &height);

// What the page has for the program since it last looked, each taken once: a new size of the
// canvas in pixels (the browser's window resized or the device turned); the canvas's WebGL
// context given back empty after the browser took it; a key pressed on the page's controls
// (a virtual-key code, 0 for none).
bool takeCanvasSize(int &width, int &height);
bool takeContextBack();
WPARAM takeControlKey();

// A box in the page: its caption, its text, and the buttons Yes and No or OK. Yes or No waits
// for the user's answer, 1 for Yes and 0 for No; OK shows the box and returns at once.
bool askInPage(const char *caption, const char *text);
void tellInPage(const char *caption, const char *text, bool warning);

// The browser's full screen, on the element that holds the canvas. Entering waits for the
// browser's answer: true when the page is in full screen. The browser grants it only shortly
// after a click or a key.
bool enterBrowserFullScreen();
void leaveBrowserFullScreen();
bool inBrowserFullScreen();

// The file the program wrote, handed to the browser as a download and removed from the
// program's in-memory file system. False when the file could not be read there.
bool offerDownload(const char *path);

// The program has ended with that exit code: the page says so.
void tellPageTheEnd(int exitCode);
