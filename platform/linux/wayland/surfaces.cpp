// Layer surfaces: one covering an output on the chosen layer, its EGL window at the output's
// pixels (its logical size times its scale), the OpenGL contexts drawn into it, and the frames
// the compositor asks for.
#include "platform/linux/wayland/wayland.h"
#include "platform/sdl/window_records.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kEveryEdge =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

// A logical length of the surface in its pixels: at the fractional scale where the compositor
// tells one (in 120ths, rounded half away from zero as the protocol asks), else at the
// output's whole one.
int inPixels(const LayerSurface &surface, std::uint32_t logical)
{
    if (surface.scale120 != 0)
        return static_cast<int>((std::uint64_t(logical) * surface.scale120 + 60) / 120);
    return static_cast<int>(logical) * surface.scale;
}

// The surface takes its size in pixels from its logical size and its scale; its window hears
// of a new size.
void takeSize(LayerSurface &surface)
{
    const int width = inPixels(surface, surface.logicalWidth);
    const int height = inPixels(surface, surface.logicalHeight);
    if (width == surface.width && height == surface.height)
        return;
    surface.width = width;
    surface.height = height;
    if (surface.eglWindow)
        wl_egl_window_resize(surface.eglWindow, width, height, 0, 0);
    if (surface.window)
        PostMessageA(surface.window, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void configure(void *data, zwlr_layer_surface_v1 *role, std::uint32_t serial, std::uint32_t width,
               std::uint32_t height)
{
    LayerSurface &surface = *static_cast<LayerSurface *>(data);
    zwlr_layer_surface_v1_ack_configure(role, serial);
    // Anchored to every edge, the surface is given the output's size; a zero is never meant.
    surface.logicalWidth = std::max<std::uint32_t>(width, 1);
    surface.logicalHeight = std::max<std::uint32_t>(height, 1);
    surface.configured = true;
    takeSize(surface);
}

void closingDone(void *data, wl_callback *callback, std::uint32_t)
{
    LayerSurface &surface = *static_cast<LayerSurface *>(data);
    wl_callback_destroy(callback);
    surface.closing = nullptr;
    if (surface.window)
        PostMessageA(surface.window, WM_CLOSE, 0, 0);
}

const wl_callback_listener kClosingListener = {closingDone};

// The compositor ends the surface: the user turned the output off, the locker that started us
// is done, or the output went. The window hears of it after one more round trip, so that an
// output's removal sent with it is known by then, in whichever order the two came.
void closed(void *data, zwlr_layer_surface_v1 *)
{
    LayerSurface &surface = *static_cast<LayerSurface *>(data);
    surface.closed = true;
    if (!surface.closing) {
        surface.closing = wl_display_sync(connection().display);
        wl_callback_add_listener(surface.closing, &kClosingListener, &surface);
    }
}

const zwlr_layer_surface_v1_listener kRoleListener = {configure, closed};

void preferredScale(void *data, wp_fractional_scale_v1 *, std::uint32_t scale120)
{
    LayerSurface &surface = *static_cast<LayerSurface *>(data);
    surface.scale120 = scale120;
    if (surface.configured)
        takeSize(surface);
}

const wp_fractional_scale_v1_listener kFractionalListener = {preferredScale};

void frameDone(void *data, wl_callback *callback, std::uint32_t)
{
    LayerSurface &surface = *static_cast<LayerSurface *>(data);
    wl_callback_destroy(callback);
    surface.frame = nullptr;
}

const wl_callback_listener kFrameListener = {frameDone};

// Gives up a surface that could not be made whole, with why.
LayerSurface *giveUp(LayerSurface *surface, const char *why)
{
    destroyLayerSurface(surface);
    return failWith<LayerSurface *>(nullptr, why);
}

} // namespace

double pixelsPerLogicalPixel(const LayerSurface &surface)
{
    return surface.scale120 != 0 ? surface.scale120 / 120.0 : surface.scale;
}

LayerSurface *surfaceOf(const wl_surface *proxy)
{
    for (LayerSurface *surface : connection().surfaces)
        if (surface->surface == proxy)
            return surface;
    return nullptr;
}

bool isLayerOutput(HWND handle)
{
    return handle && outputOf(handle) != nullptr;
}

void layerOutputSize(HWND handle, int &width, int &height)
{
    const Output *output = outputOf(handle);
    width = output ? output->width : 0;
    height = output ? output->height : 0;
}

bool frameDue(HDC dc)
{
    return !dc || !dc->window->layer || layerSurfaceFrameDue(dc->window->layer);
}

LayerSurface *createLayerSurface(HWND outputHandle)
{
    Connection &c = connection();
    const Output *output = outputOf(outputHandle);
    if (!output)
        return failWith<LayerSurface *>(nullptr, "the output has gone");
    auto *surface = new LayerSurface;
    surface->output = outputHandle;
    surface->scale = output->scale;
    c.surfaces.push_back(surface);
    surface->surface = wl_compositor_create_surface(c.compositor);
    surface->role = zwlr_layer_shell_v1_get_layer_surface(
        c.layerShell, surface->surface, output->proxy, static_cast<std::uint32_t>(c.layer),
        "kaleidoscope");
    zwlr_layer_surface_v1_add_listener(surface->role, &kRoleListener, surface);
    if (c.viewporter && c.fractionalScales) {
        surface->viewport = wp_viewporter_get_viewport(c.viewporter, surface->surface);
        surface->fractional =
            wp_fractional_scale_manager_v1_get_fractional_scale(c.fractionalScales, surface->surface);
        wp_fractional_scale_v1_add_listener(surface->fractional, &kFractionalListener, surface);
    }
    zwlr_layer_surface_v1_set_size(surface->role, 0, 0);
    zwlr_layer_surface_v1_set_anchor(surface->role, kEveryEdge);
    zwlr_layer_surface_v1_set_exclusive_zone(surface->role, -1);  // over panels, not beside them
    if (c.layer == Layer::overlay) {
        zwlr_layer_surface_v1_set_keyboard_interactivity(
            surface->role, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    } else {
        // A wallpaper takes no input: clicks go through to the desktop under it.
        wl_region *nowhere = wl_compositor_create_region(c.compositor);
        wl_surface_set_input_region(surface->surface, nowhere);
        wl_region_destroy(nowhere);
    }
    wl_surface_commit(surface->surface);  // with no buffer: asks for the first configure
    while (!surface->configured && !surface->closed && c.lost.empty())
        if (wl_display_roundtrip(c.display) < 0)
            loseConnection("the compositor broke the connection");
    if (!c.lost.empty())
        return giveUp(surface, "the connection to the compositor broke");
    if (!surface->configured)
        return giveUp(surface, "the compositor closed the surface before showing it");
    surface->eglWindow = wl_egl_window_create(surface->surface, surface->width, surface->height);
    if (surface->eglWindow)
        surface->eglSurface =
            eglCreatePlatformWindowSurface(c.egl, c.config, surface->eglWindow, nullptr);
    if (surface->eglSurface == EGL_NO_SURFACE)
        return giveUp(surface, "EGL cannot draw on the surface");
    return surface;
}

void attachLayerWindow(LayerSurface *surface, HWND window)
{
    surface->window = window;
}

void destroyLayerSurface(LayerSurface *surface)
{
    if (!surface)
        return;
    Connection &c = connection();
    if (surface->eglSurface != EGL_NO_SURFACE) {
        if (eglGetCurrentSurface(EGL_DRAW) == surface->eglSurface)
            eglMakeCurrent(c.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(c.egl, surface->eglSurface);
    }
    if (surface->eglWindow)
        wl_egl_window_destroy(surface->eglWindow);
    if (surface->frame)
        wl_callback_destroy(surface->frame);
    if (surface->closing)
        wl_callback_destroy(surface->closing);
    if (surface->fractional)
        wp_fractional_scale_v1_destroy(surface->fractional);
    if (surface->viewport)
        wp_viewport_destroy(surface->viewport);
    if (surface->role)
        zwlr_layer_surface_v1_destroy(surface->role);
    if (surface->surface) {
        forgetInputOn(surface->surface);
        wl_surface_destroy(surface->surface);
    }
    c.surfaces.erase(std::remove(c.surfaces.begin(), c.surfaces.end(), surface), c.surfaces.end());
    delete surface;
}

void layerSurfaceSize(const LayerSurface *surface, int &width, int &height)
{
    width = surface->width;
    height = surface->height;
}

bool layerSurfaceFrameDue(const LayerSurface *surface)
{
    return surface->configured && !surface->closed && !surface->frame;
}

void outputRescaled(const Output &output)
{
    for (LayerSurface *surface : connection().surfaces)
        if (surface->output == output.handle) {
            surface->scale = output.scale;
            takeSize(*surface);
        }
}

void outputGone(HWND handle)
{
    // Nothing more is drawn there; the window hears of it as the surface is closed.
    for (LayerSurface *surface : connection().surfaces)
        if (surface->output == handle)
            closed(surface, surface->role);
}

LayerContext *createLayerContext()
{
    Connection &c = connection();
    // No attributes: a compatibility context, with OpenGL 1.1's calls.
    const EGLContext context = eglCreateContext(c.egl, c.config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT)
        return failWith<LayerContext *>(nullptr, "EGL cannot make a desktop OpenGL context");
    return new LayerContext{context};
}

void deleteLayerContext(LayerContext *context)
{
    Connection &c = connection();
    if (eglGetCurrentContext() == context->context)
        eglMakeCurrent(c.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(c.egl, context->context);
    delete context;
}

bool makeLayerCurrent(LayerSurface *surface, LayerContext *context)
{
    Connection &c = connection();
    if (!context)
        return eglMakeCurrent(c.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
    if (!eglMakeCurrent(c.egl, surface->eglSurface, surface->eglSurface, context->context))
        return failWith(false, "EGL cannot make the context current");
    // The compositor's frame requests pace the swaps; a swap that also waited for one would
    // hold every other output's frames up behind an output that is not shown.
    if (!surface->swapIntervalSet)
        surface->swapIntervalSet = eglSwapInterval(c.egl, 0) == EGL_TRUE;
    return true;
}

bool swapLayerSurface(LayerSurface *surface)
{
    if (surface->closed)
        return true;  // the compositor shows it no more
    surface->frame = wl_surface_frame(surface->surface);  // sent with the swap's commit
    wl_callback_add_listener(surface->frame, &kFrameListener, surface);
    if (surface->scale120 != 0 && surface->viewport) {
        // A buffer at the fractional scale's pixels, shown at the logical size.
        wl_surface_set_buffer_scale(surface->surface, 1);
        wp_viewport_set_destination(surface->viewport, static_cast<int>(surface->logicalWidth),
                                    static_cast<int>(surface->logicalHeight));
    } else if (wl_surface_get_version(surface->surface) >=
               WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
        wl_surface_set_buffer_scale(surface->surface, surface->scale);
    }
    return eglSwapBuffers(connection().egl, surface->eglSurface) == EGL_TRUE;
}
