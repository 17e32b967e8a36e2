// The layer shell's side of the Linux desktop: one connection to the Wayland compositor, its
// outputs, the layer surfaces drawn on them and the seat of the overlay, as this room's files
// share them: connection.cpp (the display, its globals, outputs, signals and the wait),
// surfaces.cpp (layer surfaces, EGL and the frames), input.cpp (the overlay's keyboard and
// pointer).
#pragma once

#include "platform/sdl/layer_surfaces.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Output {
    std::uint32_t global = 0;  // the registry's name for it
    wl_output *proxy = nullptr;
    HWND handle = nullptr;
    std::string name;
    int width = 0, height = 0;  // its current mode, in pixels
    int scale = 1;          // the buffer scale, from its last done
    int pendingScale = 1;   // sent, not yet done
    bool announced = false; // its first done has come: name and scale are known
};

struct LayerSurface {
    HWND window = nullptr;  // the window of ours it is, once made
    HWND output = nullptr;  // the output's handle
    wl_surface *surface = nullptr;
    zwlr_layer_surface_v1 *role = nullptr;
    wl_egl_window *eglWindow = nullptr;
    EGLSurface eglSurface = EGL_NO_SURFACE;
    wl_callback *frame = nullptr;       // the compositor has not yet asked for the next frame
    wl_callback *closing = nullptr;     // the round trip after closed, see surfaces.cpp
    wp_viewport *viewport = nullptr;    // with a fractional scale: the buffer's place
    wp_fractional_scale_v1 *fractional = nullptr;
    std::uint32_t scale120 = 0;         // the compositor's fractional scale in 120ths; 0: none
    std::uint32_t logicalWidth = 0, logicalHeight = 0;  // from the last configure
    int scale = 1;                      // the buffer scale of the EGL window's size
    int width = 0, height = 0;          // the EGL window's size in pixels
    bool configured = false;
    bool closed = false;
    bool swapIntervalSet = false;
};

struct LayerContext {
    EGLContext context = EGL_NO_CONTEXT;
};

struct Connection {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_compositor *compositor = nullptr;
    zwlr_layer_shell_v1 *layerShell = nullptr;
    wp_viewporter *viewporter = nullptr;
    wp_fractional_scale_manager_v1 *fractionalScales = nullptr;
    wl_seat *seat = nullptr;
    wl_keyboard *keyboard = nullptr;
    wl_pointer *pointer = nullptr;
    wl_surface *pointerOn = nullptr;  // the surface the pointer is over
    wl_surface *keysTo = nullptr;     // the surface with the keyboard's focus
    Layer layer = Layer::background;
    EGLDisplay egl = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    int signals = -1;  // the signalfd of the termination signals
    std::vector<std::unique_ptr<Output>> outputs;
    std::vector<LayerSurface *> surfaces;
    unsigned outputsVersion = 0;
    std::uintptr_t handlesGiven = 0;
    std::string lost;  // why the connection broke; empty while it holds
};

Connection &connection();

// connection.cpp
// The announced output with that handle, or null.
Output *outputOf(HWND handle);
// Marks the connection lost, once, with why; false, for the caller to give back.
bool loseConnection(const std::string &why);

// surfaces.cpp
// The output's scale changed: every surface on it takes the new size.
void outputRescaled(const Output &output);
// The output went: its surfaces draw no more and are closed.
void outputGone(HWND handle);
LayerSurface *surfaceOf(const wl_surface *surface);
// How many of the surface's pixels a logical pixel is.
double pixelsPerLogicalPixel(const LayerSurface &surface);

// input.cpp
void bindSeat(wl_registry *registry, std::uint32_t name, std::uint32_t version);
void releaseSeat();
// The surface is going: input no longer names it.
void forgetInputOn(const wl_surface *surface);
