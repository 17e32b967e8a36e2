// Whether an X window can be seen: the X server sends a window that asks for them a visibility
// event whenever the window becomes wholly covered, partly covered or uncovered. Under a
// compositing manager every window counts as uncovered, and so it is drawn as before.
#include "platform/sdl/target.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace {

// Every window of ours, or of another program's, that we draw on: SDL's, its X window, and
// what the X server last said of it.
struct Seen {
    SDL_Window *sdl;
    Window id;
    bool obscured;
};
std::vector<Seen> windows;

} // namespace

void watchVisibility(SDL_Window *window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display *display = info.info.x11.display;
    const Window id = info.info.x11.window;
    // Added to what SDL asks of the window, which it chose as it made it.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, id, &attributes))
        XSelectInput(display, id, attributes.your_event_mask | VisibilityChangeMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // An SDL window made where a gone one was takes its record.
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [&](const Seen &s) { return s.sdl == window || s.id == id; }),
                  windows.end());
    windows.push_back(Seen{window, id, false});
}

void noteSystemEvent(const SDL_Event &event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent &x = event.syswm.msg->msg.x11.event;
    if (x.type == VisibilityNotify) {
        for (Seen &seen : windows)
            if (seen.id == x.xvisibility.window)
                seen.obscured = x.xvisibility.state == VisibilityFullyObscured;
    } else if (x.type == DestroyNotify) {
        windows.erase(std::remove_if(windows.begin(), windows.end(),
                                     [&](const Seen &s) { return s.id == x.xdestroywindow.window; }),
                      windows.end());
    }
}

bool windowObscured(SDL_Window *window)
{
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [window](const Seen &s) { return s.sdl == window; });
    return found != windows.end() && found->obscured;
}
