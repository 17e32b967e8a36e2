// Windows of other programs, named by their X window ids: the root window, and the window a
// screen saver daemon (xscreensaver) or a preview gives a display mode to draw on. SDL draws
// onto such a window through SDL_CreateWindowFrom; this file asks X what SDL does not.
#include "arguments.h"
#include "window_records.h"

#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A connection of the layer's own for questions about windows that are not SDL's yet.
Display *questions = nullptr;

Display *questionConnection()
{
    if (!questions)
        questions = XOpenDisplay(nullptr);
    return questions;
}

unsigned long idOf(HWND window)
{
    return static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window));
}

// An X error in answer to a question is the answer "no"; the question traps it.
bool questionFailed = false;
int noteQuestionError(Display *, XErrorEvent *)
{
    questionFailed = true;
    return 0;
}

bool attributesOf(unsigned long id, XWindowAttributes &attributes)
{
    Display *display = questionConnection();
    if (!display || id == 0)
        return false;
    XSync(display, False);
    questionFailed = false;
    auto previous = XSetErrorHandler(noteQuestionError);
    const Status status = XGetWindowAttributes(display, id, &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    return status != 0 && !questionFailed;
}

// Every other window we ever drew on, and whether it went away. Its DestroyNotify tells, or
// X errors do, which come first when a request was on its way as it went: the window of ours
// on it then closes, quietly.
struct DrawnOn {
    unsigned long id;
    bool gone;
    bool told;  // the window of ours on it has been told to close
};
std::vector<DrawnOn> drawnOn;
int (*earlierErrorHandler)(Display *, XErrorEvent *) = nullptr;

// The X errors since X was last asked whether a window we draw on went: the first of them,
// and how many. An error handler may not talk to the server, so they are looked at outside it.
XErrorEvent firstError;
int errorCount = 0;

DrawnOn *findDrawnOn(unsigned long id)
{
    for (DrawnOn &window : drawnOn)
        if (window.id == id)
            return &window;
    return nullptr;
}

// While we draw on another program's window (from before SDL takes it on), every X error is
// kept for a look outside the handler. A window that goes leaves errors behind it in requests
// that do not name it too (SDL asks after the parent of a window that has just gone, gets
// none, and asks about that); when no window of ours went, the error is a fault of its own.
int onXError(Display *display, XErrorEvent *error)
{
    if (drawnOn.empty())
        return earlierErrorHandler ? earlierErrorHandler(display, error) : 0;
    if (errorCount++ == 0)
        firstError = *error;
    return 0;
}

void handleXErrors()
{
    const auto earlier = XSetErrorHandler(onXError);
    if (earlier != onXError)
        earlierErrorHandler = earlier;
}

// Asks X which of the windows we draw on are gone, after X errors. An error that no window's
// going explains ends the program as an X error does, but in one line of ours: status 1.
void lookAtXErrors()
{
    if (errorCount == 0)
        return;
    bool someGone = false;
    XWindowAttributes attributes;
    for (DrawnOn &window : drawnOn) {
        if (!window.gone && !attributesOf(window.id, attributes))
            window.gone = true;
        someGone = someGone || window.gone;
    }
    if (!someGone) {
        char text[128] = "";
        XGetErrorText(questionConnection(), firstError.error_code, text, sizeof text);
        std::fprintf(stderr, "%s: X error while drawing on window 0x%lx: %s (request %d.%d)\n",
                     programName(), drawnOn.back().id, text, firstError.request_code,
                     firstError.minor_code);
        std::exit(1);
    }
    errorCount = 0;
}

Display *displayOf(SDL_Window *window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

} // namespace

bool isOtherWindow(HWND window)
{
    return window && !liveWindow(window);
}

HWND GetDesktopWindow()
{
    Display *display = questionConnection();
    return display ? reinterpret_cast<HWND>(static_cast<UINT_PTR>(DefaultRootWindow(display)))
                   : nullptr;
}

BOOL IsWindow(HWND window)
{
    XWindowAttributes attributes;
    return liveWindow(window) || (window && attributesOf(idOf(window), attributes)) ? TRUE : FALSE;
}

bool otherWindowSize(HWND window, int &width, int &height)
{
    XWindowAttributes attributes;
    if (!attributesOf(idOf(window), attributes))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

SDL_Window *drawOnOtherWindow(HWND other)
{
    const unsigned long id = idOf(other);
    XWindowAttributes attributes;
    if (!attributesOf(id, attributes))
        return failWith<SDL_Window *>(nullptr, "the window is gone");
    if (attributes.c_class == InputOnly)
        return failWith<SDL_Window *>(nullptr, "the window takes input only: nothing can be drawn into it");

    // Watched from before SDL takes it on: it may go at any moment.
    if (DrawnOn *known = findDrawnOn(id))
        *known = DrawnOn{id, false, false};
    else
        drawnOn.push_back(DrawnOn{id, false, false});
    handleXErrors();
    errorCount = 0;
    // OpenGL on it, through a context for the window's own visual (the legacy path, which
    // xscreensaver's choice of a GL visual is made for).
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_Window *sdl = SDL_CreateWindowFrom(reinterpret_cast<const void *>(static_cast<UINT_PTR>(id)));
    Display *display = sdl ? displayOf(sdl) : nullptr;
    if (display) {
        // Its size changes and its end; nothing that another client may hold alone (button
        // presses), and no keys: they are its owner's.
        XSelectInput(display, id, StructureNotifyMask);
        XSync(display, False);
    }
    // What went wrong while SDL took it on: the window went, or it cannot be drawn into.
    const std::string reason = sdl ? "SDL does not draw on that window through X" : SDL_GetError();
    if (!display || errorCount > 0) {
        const bool gone = !attributesOf(id, attributes);
        errorCount = 0;
        if (sdl)
            SDL_DestroyWindow(sdl);
        findDrawnOn(id)->gone = true;
        findDrawnOn(id)->told = true;
        return failWith<SDL_Window *>(nullptr, gone ? "the window is gone" : reason.c_str());
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // We are the screen saver here: the system's stays as the user set it.
    SDL_EnableScreenSaver();
    return sdl;
}

void stopDrawingOnOtherWindow(SDL_Window *sdl, HWND other)
{
    const unsigned long id = idOf(other);
    Display *display = displayOf(sdl);
    const DrawnOn *known = findDrawnOn(id);
    if (display && known && !known->gone) {
        XSelectInput(display, id, NoEventMask);  // left as we found it
        XSync(display, False);
    }
    SDL_DestroyWindow(sdl);
}

HWND otherWindowGone(const SDL_Event *event)
{
    lookAtXErrors();
    if (event && event->type == SDL_SYSWMEVENT && event->syswm.msg->subsystem == SDL_SYSWM_X11 &&
        event->syswm.msg->msg.x11.event.type == DestroyNotify) {
        if (DrawnOn *window = findDrawnOn(event->syswm.msg->msg.x11.event.xdestroywindow.window))
            window->gone = true;
    }
    for (DrawnOn &window : drawnOn) {
        if (!window.gone || window.told)
            continue;
        window.told = true;
        if (HWND ours = windowOnOther(reinterpret_cast<HWND>(static_cast<UINT_PTR>(window.id))))
            return ours;
    }
    return nullptr;
}
