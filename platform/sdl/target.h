// Where the SDL layer's two targets part: the Linux desktop (linux/target.cpp) and a page in a
// browser (web/target.cpp). The layer's shared files call these at each point where the two
// differ, and test for no target themselves. Not for the shell.
#pragma once

#include "platform/sdl/window_records.h"

#include <SDL.h>

#include <string>

// The process: before WinMain, and after it with the exit code (entry.cpp).
void targetStarts();
void targetEnds(int exitCode);

// Before a window is made: the kind of context it is made for. otherProgramsWindow: the window
// is another program's, whose own visual the context is made for (gl_context.cpp).
void requestContextKind(bool otherProgramsWindow);
// A context is about to go, current or not (gl_context.cpp).
void contextGoes(HGLRC__ &context);
// How the window's swaps wait for the display: asked each time a context is made current on
// it, and after each swap (gl_context.cpp).
void prepareSwaps(HDC__ &dc);
void afterSwap(HDC__ &dc);

// The SDL flags of a window of our own, framed or not (windows.cpp).
Uint32 ownWindowFlags(bool framed);
// The title SDL gives a window of our own: the title asked for, or null where the target
// shows no window title (a page's tab keeps the page's own) (windows.cpp).
const char *ownWindowTitle(const char *title);
// A pop-up as large as the switched display mode is the full-screen window: it takes the mode
// (windows.cpp).
void enterFullScreen(SDL_Window *window, const SDL_DisplayMode &mode);
// The client size in pixels of a window of our own, where the target decides it rather than
// the window: width and height come in as asked for (a framed window's client area, a
// pop-up's whole size) and go out as the window is made. False where the window keeps the
// size it asked for (windows.cpp).
bool ownClientSize(bool framed, int &width, int &height);

// True when the target keeps a key press for itself, so that no window hears of it
// (messages.cpp).
bool targetKeepsKey(WPARAM key, bool down, bool repeat);
// WaitMessage's wait: until an event may have come, or timeoutMs have passed (-1: no limit);
// false when the wait failed (messages.cpp).
bool waitForEvent(int timeoutMs = -1);

// Whether a window can be seen: visibility is watched on each window as it is made (our own
// or another program's), the window system's word on it taken from each system event SDL
// passes on, and a window wholly covered by others counts as obscured until it is not
// (windows.cpp, messages.cpp, gl_context.cpp).
void watchVisibility(SDL_Window *window);
void noteSystemEvent(const SDL_Event &event);
bool windowObscured(SDL_Window *window);

// A file written whole has been put in place at path: where the target hands it on, true once
// it has (files.cpp).
bool fileFinished(const std::string &path, std::string &why);
