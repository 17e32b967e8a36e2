// The page around the canvas, as the web platform sees it: what it asks of the page's script
// (web/kaleidoscope-page.js, which each program's page loads before the program). Calls that
// wait for the page suspend the program's one thread and let the browser run meanwhile.
#pragma once

// Until the browser's next animation frame: the frame just drawn is shown, and the browser
// paces the frames to its display.
void waitForBrowserFrame();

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
// The size the canvas has in full screen: the screen's.
void browserFullScreenSize(int &width, int &height);

// The file the program wrote, handed to the browser as a download and removed from the
// program's in-memory file system. False when the file could not be read there.
bool offerDownload(const char *path);

// The program has ended with that exit code: the page says so.
void tellPageTheEnd(int exitCode);
