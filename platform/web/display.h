// The web platform's display (display.cpp), as its other files use it.
#pragma once

// Carries out what the page has for the program since the last frame (page.h): the canvas's
// new size reaches its window as a resize, a WebGL context given back as WM_CONTEXTRESTORED,
// and the page's controls as key presses. After every wait for the browser's frame.
void followThePage();
