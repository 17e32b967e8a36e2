// Windows of other programs, named by their X window ids: the root window, and the window a
// screen saver daemon (xscreensaver) or a preview gives a display mode to draw on. SDL draws
// onto such a window through SDL_CreateWindowFrom; this file asks X what SDL does not.
#include "window_records.h"

#include <SDL_syswm.h>

#include <X11/Xlib.h>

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
// X errors do, which come first when a frame was on its way as it went: the window of ours on
// it then closes, quietly.
struct DrawnOn {
    unsigned long id;
    bool gone;
    bool told;  // the window of ours on it has been told to close
};
std::vector<DrawnOn> drawnOn;
bool askWhetherGone = false;  // an error may have been about one of them; ask X, outside it
int (*earlierErrorHandler)(Display *, XErrorEvent *) = nullptr;

DrawnOn *findDrawnOn(unsigned long id)
{
    for (DrawnOn &window : drawnOn)
        if (window.id == id)
            return &window;
    return nullptr;
}

// While we draw on another program's window, an error about that window, or a bad window or
// drawable anywhere, is news that a window went, which the program outlives: a window that
// goes leaves errors behind it in requests that do not name it too (SDL asks after the parent
// of a window that has just gone, gets none, and asks about that). Whether the one we draw on
// went, X is asked right after. Any other error is SDL's and Xlib's to handle, as without us.
int onXError(Display *display, XErrorEvent *error)
{
    const bool aboutOurs = findDrawnOn(error->resourceid) != nullptr;
    const bool aWindowWent = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (!drawnOn.empty() && (aboutOurs || aWindowWent)) {
        askWhetherGone = true;
        return 0;
    }
    return earlierErrorHandler ? earlierErrorHandler(display, error) : 0;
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
    // OpenGL on it, through a context for the window's own visual (the legacy path, which
    // xscreensaver's choice of a GL visual is made for).
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_Window *sdl = SDL_CreateWindowFrom(reinterpret_cast<const void *>(static_cast<UINT_PTR>(id)));
    Display *display = sdl ? displayOf(sdl) : nullptr;
    if (!display) {
        if (sdl) {
            SDL_DestroyWindow(sdl);
            SDL_SetError("SDL does not draw on that window through X");
        }
        return nullptr;
    }
    if (DrawnOn *known = findDrawnOn(id))
        *known = DrawnOn{id, false, false};
    else
        drawnOn.push_back(DrawnOn{id, false, false});
    const auto earlier = XSetErrorHandler(onXError);
    if (earlier != onXError)
        earlierErrorHandler = earlier;
    // Its size changes and its end; nothing that another client may hold alone (button
    // presses), and no keys: they are its owner's.
    XSelectInput(display, id, StructureNotifyMask);
    XSync(display, False);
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
    if (askWhetherGone) {
        askWhetherGone = false;
        XWindowAttributes attributes;
        for (DrawnOn &window : drawnOn)
            if (!window.gone && !attributesOf(window.id, attributes))
                window.gone = true;
    }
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
