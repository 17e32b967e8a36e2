// Device contexts, the one pixel format each window offers, OpenGL contexts and the buffer
// swap, on SDL's OpenGL windows.
#include "platform/sdl/faults.h"
#include "platform/sdl/window_records.h"

#include "platform/sdl/target.h"

namespace {

// Counts contexts of both kinds, SDL's and the layer shell's. It goes up only once creation has
// succeeded and down once in wglDeleteContext, so a failed creation leaves it unchanged.
int contextCount = 0;

} // namespace

// SDL reads these attributes as it creates an OpenGL window, so this has to run before the window
// is made. The reset drops whatever an earlier window asked for.
void requestWindowPixelFormat(bool otherProgramsWindow)
{
    SDL_GL_ResetAttributes();
    requestContextKind(otherProgramsWindow);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
}

int glContextCount()
{
    return contextCount;
}

HDC GetDC(HWND window)
{
    // An injected fault has already set its reason, so this path returns without failWith, as the
    // other fault checks here do.
    if (faultInjected(PlatformFault::getDC))
        return nullptr;
    if (!liveWindow(window))
        return failWith<HDC>(nullptr, "no such window");
    // The device context is part of the window's record: every call for one window gives the same
    // handle, and a pixel format set through it stays set.
    return &window->dc;
}

int ReleaseDC(HWND, HDC)
{
    return 1;  // the window's own context stays with the window
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *request)
{
    if (faultInjected(PlatformFault::choosePixelFormat))
        return 0;
    if (!dc || !request)
        return failWith(0, "no device context or no request");
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    // The limits keep to what requestWindowPixelFormat asks of SDL: a 16-bit depth buffer passes
    // and gives format 1, while 24 bits of depth or 8 of stencil give 0.
    const bool fits = (request->dwFlags & needed) == needed && request->iPixelType == PFD_TYPE_RGBA &&
                      request->cColorBits <= 32 && request->cDepthBits <= 16 &&
                      request->cStencilBits == 0 && request->cAccumBits == 0 &&
                      request->cAuxBuffers == 0;
    return fits ? 1 : failWith(0, "no pixel format offers what the request needs");
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR *)
{
    if (faultInjected(PlatformFault::setPixelFormat))
        return FALSE;
    // Zero means not set yet. A window takes its format once: a second call fails even with the
    // same format 1.
    if (!dc || format != 1 || dc->pixelFormat != 0)
        return failWith<BOOL>(FALSE, "the pixel format is not one offered, or is set already");
    dc->pixelFormat = format;
    return TRUE;
}

HGLRC wglCreateContext(HDC dc)
{
    if (faultInjected(PlatformFault::createContext))
        return nullptr;
    if (!dc || !liveWindow(dc->window) || dc->pixelFormat == 0)
        return failWith<HGLRC>(nullptr, "the device context has no pixel format");
    // A layer window has its own kind of context, held in the handle's third field with the SDL
    // fields null. createLayerContext has already given the reason when it returns null.
    if (dc->window->layer) {
        LayerContext *context = createLayerContext();
        if (!context)
            return nullptr;
        ++contextCount;
        return new HGLRC__{nullptr, nullptr, context};
    }
    // SDL makes a new context current; Win32 does not, so the old one is put back.
    SDL_Window *previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(dc->window->sdl);
    // Copied now, because the SDL calls that put the old context back could replace the error
    // text.
    const std::string reason = context ? "" : SDL_GetError();
    if (previousContext)
        SDL_GL_MakeCurrent(previousWindow, previousContext);
    else
        SDL_GL_MakeCurrent(dc->window->sdl, nullptr);
    if (!context)
        return failWith<HGLRC>(nullptr, reason.c_str());
    ++contextCount;
    return new HGLRC__{context, dc->window->sdl};
}

BOOL wglMakeCurrent(HDC dc, HGLRC context)
{
    // Worked out before the null context is handled, since a release may come with a null dc; then
    // layerShellOpen decides which side lets go.
    const bool onLayer = dc && liveWindow(dc->window) && dc->window->layer;
    if (!context) {
        if (onLayer || layerShellOpen())
            makeLayerCurrent(nullptr, nullptr);
        else
            SDL_GL_MakeCurrent(dc && liveWindow(dc->window) ? dc->window->sdl : nullptr, nullptr);
        return TRUE;
    }
    if (faultInjected(PlatformFault::makeCurrent))
        return FALSE;
    if (!dc || !liveWindow(dc->window))
        return failWith<BOOL>(FALSE, "no such window");
    if (onLayer || context->layer) {
        // The compositor's frame requests pace a layer surface's swaps, not the pacer.
        if (!onLayer || !context->layer)
            return failWith<BOOL>(FALSE, "the context was made for another kind of window");
        return makeLayerCurrent(dc->window->layer, context->layer) ? TRUE : FALSE;
    }
    if (SDL_GL_MakeCurrent(dc->window->sdl, context->context) != 0)
        return FALSE;
    prepareSwaps(*dc);
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context)
{
    if (!context)
        return FALSE;
    if (context->layer) {
        deleteLayerContext(context->layer);
        delete context;
        --contextCount;
        return TRUE;
    }
    // Called while the handle and its SDL context still exist. A context that is current is then
    // released before it is deleted.
    contextGoes(*context);
    if (SDL_GL_GetCurrentContext() == context->context)
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    SDL_GL_DeleteContext(context->context);
    delete context;
    --contextCount;
    return TRUE;
}

BOOL SwapBuffers(HDC dc)
{
    if (!dc || !liveWindow(dc->window))
        return FALSE;
    if (dc->window->layer)
        return swapLayerSurface(dc->window->layer) ? TRUE : FALSE;
    SDL_GL_SwapWindow(dc->window->sdl);
    afterSwap(*dc);
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    // Zero means the rate is unknown, which is also the answer for a window that has no SDL window
    // behind it.
    if (!dc || !liveWindow(dc->window) || index != VREFRESH || !dc->window->sdl)
        return 0;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(dc->window->sdl);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

int GetClipBox(HDC dc, RECT *rect)
{
    if (!dc || !rect || !liveWindow(dc->window) || !GetClientRect(dc->window, rect))
        return ERROR;
    // A fully hidden window reports an empty box, replacing the client rectangle that
    // GetClientRect has just written.
    if (dc->window->sdl && windowObscured(dc->window->sdl)) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    return SIMPLEREGION;
}
