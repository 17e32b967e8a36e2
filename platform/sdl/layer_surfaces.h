// The layer shell's surfaces and contexts as the layer's own files (windows.cpp, gl_context.cpp,
// messages.cpp, target.cpp) take them: what a window of ours on an output's handle keeps,
// and the calls made for it. Drawn on Linux by linux/wayland/; in a browser there are none
// (web/layer_shell.cpp). Not for the shell, which has platform/layer_shell.h.
#pragma once

#include "platform/layer_shell.h"

struct LayerSurface;
struct LayerContext;

// Whether the layer shell is open: the thread's events then come from the compositor, not
// from SDL.
bool layerShellOpen();
// Whether the handle names an announced output that is still there; and its size in pixels
// (its current mode).
bool isLayerOutput(HWND handle);
void layerOutputSize(HWND handle, int &width, int &height);
// A surface covering the output, configured by the compositor, with its EGL window at the
// output's pixels. Null, after saying why (SDL_SetError), when the output has gone or the
// compositor refuses.
LayerSurface *createLayerSurface(HWND output);
// The window of ours the surface is, which hears of what befalls it from now on.
void attachLayerWindow(LayerSurface *surface, HWND window);
void destroyLayerSurface(LayerSurface *surface);
// The surface's size in pixels.
void layerSurfaceSize(const LayerSurface *surface, int &width, int &height);
bool layerSurfaceFrameDue(const LayerSurface *surface);
// A desktop OpenGL context for the layer's surfaces (not made current); null, after saying why.
LayerContext *createLayerContext();
void deleteLayerContext(LayerContext *context);
// Makes the context current with the surface; a null context releases the current one.
bool makeLayerCurrent(LayerSurface *surface, LayerContext *context);
// Shows what was drawn, and asks the compositor to say when the next frame is wanted.
bool swapLayerSurface(LayerSurface *surface);
// Reads what the compositor sent and turns it into messages; waits up to timeoutMs for it
// first (-1: as long as it takes). False when the wait or the connection failed.
bool pumpLayerShell(int timeoutMs);
