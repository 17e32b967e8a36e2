// Windows of other programs, named by their X window ids: the root window, and the window a
// screen saver daemon (xscreensaver) or a preview gives a display mode to draw on. SDL draws
// onto such a window through SDL_CreateWindowFrom; this file asks X what SDL does not.
#include "platform/other_windows.h"

#include "platform/arguments.h"
#include "platform/sdl/display.h"
#include "platform/sdl/target.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The ids handed out as handles. Only these are ever asked about.
std::vector<unsigned long> handedOut;

// The X id behind a handle that was handed out; 0 for any other handle.
unsigned long idOf(HWND window)
{
    const auto id = static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window));
    return std::find(handedOut.begin(), handedOut.end(), id) != handedOut.end() ? id : 0;
}

// Every window of ours drawing on another program's window, from just before SDL takes it on
// until that window of ours is destroyed, and whether the other window went away. Its
// DestroyNotify tells, or X errors do, which come first when a request was on its way as it
// went: the window of ours on it then closes, quietly.
struct Drawing {
    unsigned long id;
    SDL_Window *sdl;  // null while SDL takes the window on
    bool gone;
    bool told;  // the window of ours has been told to close
};
std::vector<Drawing> drawings;

// A connection of the layer's own for questions about windows that are not SDL's yet. It is
// open while a question is asked and, from the question before SDL takes a window on, for as
// long as anything is drawn on: X errors are looked into on it.
Display *questions = nullptr;

Display *questionConnection()
{
    openDisplay();
    if (!questions)
        questions = XOpenDisplay(nullptr);
    return questions;
}

void doneAsking()
{
    if (questions && drawings.empty()) {
        XCloseDisplay(questions);
        questions = nullptr;
    }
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
    Display *display = id != 0 ? questionConnection() : nullptr;
    if (!display)
        return false;
    XSync(display, False);
    questionFailed = false;
    auto previous = XSetErrorHandler(noteQuestionError);
    const Status status = XGetWindowAttributes(display, id, &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    return status != 0 && !questionFailed;
}

// The X errors since X was last asked whether a window we draw on went: the first of them,
// and how many. An error handler may not talk to the server, so they are looked at outside it.
XErrorEvent firstError;
int errorCount = 0;
int (*earlierErrorHandler)(Display *, XErrorEvent *) = nullptr;

// While we draw on another program's window (from before SDL takes it on), every X error is
// kept for a look outside the handler. A window that goes leaves errors behind it in requests
// that do not name it too (SDL asks after the parent of a window that has just gone, gets
// none, and asks about that); when no window of ours went, the error is a fault of its own.
//
// One error cannot wait for that look. Mesa's software rasteriser (llvmpipe on Xvfb, or where
// no GPU driver is) asks X for the size of the window it draws on (XGetGeometry) as a frame
// begins, and uses the answer unchecked. When the window has gone, the request fails, Xlib
// leaves the size unwritten, and the rasteriser draws a frame of whatever size it finds on its
// stack, and crashes. Nothing after that request can be trusted, and the window went: the
// program ends here, quietly, with the 0 of a window that went.
constexpr unsigned char kGetGeometry = 14;  // X_GetGeometry; Xproto.h's BOOL clashes with ours
bool sizeOfOurWindowLost(const XErrorEvent &error)
{
    if (error.request_code != kGetGeometry ||
        (error.error_code != BadDrawable && error.error_code != BadWindow))
        return false;
    return std::any_of(drawings.begin(), drawings.end(),
                       [&](const Drawing &drawing) { return drawing.id == error.resourceid; });
}

int onXError(Display *, XErrorEvent *error)
{
    if (sizeOfOurWindowLost(*error))
        std::_Exit(0);
    if (errorCount++ == 0)
        firstError = *error;
    return 0;
}

// The first drawing puts our handler in; the last one's end puts back the handler from before
// and closes the question connection.
void startDrawing(unsigned long id)
{
    if (drawings.empty())
        earlierErrorHandler = XSetErrorHandler(onXError);
    drawings.push_back(Drawing{id, nullptr, false, false});
}

// Ends the drawing at index, whose SDL window (if any) goes with it. The errors its end causes
// (the window may be gone already) are nobody's: they are dropped while the handler is ours.
void endDrawing(std::size_t index, Display *display)
{
    if (display)
        XSync(display, False);
    const int errorsBefore = errorCount;
    const Drawing drawing = drawings[index];
    if (display && drawing.sdl && !drawing.gone)
        XSelectInput(display, drawing.id, NoEventMask);  // left as we found it
    if (drawing.sdl)
        SDL_DestroyWindow(drawing.sdl);
    if (display)
        XSync(display, False);
    errorCount = errorsBefore;
    drawings.erase(drawings.begin() + static_cast<std::ptrdiff_t>(index));
    if (drawings.empty()) {
        XSetErrorHandler(earlierErrorHandler);
        errorCount = 0;
        doneAsking();
    }
}

// Asks X which of the windows we draw on are gone, after X errors. An error that no window's
// going explains ends the program as an X error does, but in one line of ours: status 1.
void lookAtXErrors()
{
    if (errorCount == 0)
        return;
    bool someGone = false;
    XWindowAttributes attributes;
    for (Drawing &drawing : drawings) {
        if (!drawing.gone && !attributesOf(drawing.id, attributes))
            drawing.gone = true;
        someGone = someGone || drawing.gone;
    }
    if (!someGone) {
        char text[128] = "";
        if (Display *display = questionConnection())
            XGetErrorText(display, firstError.error_code, text, sizeof text);
        std::fprintf(stderr, "%s: X error while drawing on window 0x%lx: %s (request %d.%d)\n",
                     programName(), drawings.back().id, text, firstError.request_code,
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

SDL_Window *refuse(const char *reason)
{
    SDL_SetError("%s", reason);
    return nullptr;
}

} // namespace

bool otherWindowsAreX()
{
    return true;
}

HWND otherProgramsWindow(unsigned long id)
{
    if (id == 0)
        return nullptr;
    if (std::find(handedOut.begin(), handedOut.end(), id) == handedOut.end())
        handedOut.push_back(id);
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(id));
}

HWND GetDesktopWindow()
{
    Display *display = questionConnection();
    const unsigned long root = display ? DefaultRootWindow(display) : 0;
    doneAsking();
    return otherProgramsWindow(root);
}

bool isOtherWindow(HWND window)
{
    return idOf(window) != 0;
}

bool otherWindowSize(HWND window, int &width, int &height)
{
    XWindowAttributes attributes;
    const bool there = attributesOf(idOf(window), attributes);
    doneAsking();
    if (!there)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

SDL_Window *drawOnOtherWindow(HWND other)
{
    const unsigned long id = idOf(other);
    XWindowAttributes attributes;
    const bool there = attributesOf(id, attributes);
    if (!there || attributes.c_class == InputOnly) {
        doneAsking();
        return refuse(!there ? "the window is gone"
                             : "the window takes input only: nothing can be drawn into it");
    }

    // Watched from before SDL takes it on: it may go at any moment. The question connection
    // stays open for the look at X errors.
    startDrawing(id);
    const std::size_t index = drawings.size() - 1;
    const int errorsBefore = errorCount;
    // OpenGL on it, with the attributes requestWindowPixelFormat chose for it.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_Window *sdl = SDL_CreateWindowFrom(reinterpret_cast<const void *>(static_cast<UINT_PTR>(id)));
    drawings[index].sdl = sdl;
    Display *display = sdl ? displayOf(sdl) : nullptr;
    if (display) {
        // Its size changes, its end and whether it can be seen; nothing that another client
        // may hold alone (button presses), and no keys: they are its owner's.
        XSelectInput(display, id, StructureNotifyMask | VisibilityChangeMask);
        XSync(display, False);
        watchVisibility(sdl);
    }
    // What went wrong while SDL took it on: the window went, or it cannot be drawn into.
    const std::string reason = sdl ? "SDL does not draw on that window through X" : SDL_GetError();
    if (!display || errorCount > errorsBefore) {
        errorCount = errorsBefore;
        const bool gone = !attributesOf(id, attributes);
        drawings[index].gone = gone;
        endDrawing(index, display);
        return refuse(gone ? "the window is gone" : reason.c_str());
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // We are the screen saver here: the system's stays as the user set it.
    SDL_EnableScreenSaver();
    return sdl;
}

void stopDrawingOnOtherWindow(SDL_Window *sdl)
{
    for (std::size_t index = 0; index < drawings.size(); ++index)
        if (drawings[index].sdl == sdl) {
            endDrawing(index, displayOf(sdl));
            return;
        }
}

SDL_Window *otherWindowGone(const SDL_Event *event)
{
    lookAtXErrors();
    if (event && event->type == SDL_SYSWMEVENT && event->syswm.msg->subsystem == SDL_SYSWM_X11 &&
        event->syswm.msg->msg.x11.event.type == DestroyNotify) {
        for (Drawing &drawing : drawings)
            if (drawing.id == event->syswm.msg->msg.x11.event.xdestroywindow.window)
                drawing.gone = true;
    }
    for (Drawing &drawing : drawings) {
        if (!drawing.gone || drawing.told || !drawing.sdl)
            continue;
        drawing.told = true;
        return drawing.sdl;
    }
    return nullptr;
}

bool drawingOnOtherWindow()
{
    return !drawings.empty();
}

int otherWindowConnections()
{
    return questions ? 1 : 0;
}
