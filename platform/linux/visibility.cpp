// Whether an X window can be seen: the X server sends a window that asks for them a visibility
// event whenever the window becomes wholly covered, partly covered or uncovered. Under a
// compositing manager every window counts as uncovered, and so it is drawn as before.
#include "platform/sdl/target.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace {

struct Seen {
    Window id;
    bool obscured;
};
std::vector<Seen> windows;  // every window of ours or another program's that we draw on

bool x11Window(SDL_Window *window, Display *&display, Window &id)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    id = info.info.x11.window;
    return true;
}

Seen *seen(Window id)
{
    const auto found =
        std::find_if(windows.begin(), windows.end(), [id](const Seen &s) { return s.id == id; });
    return found == windows.end() ? nullptr : &*found;
}

} // namespace

void watchVisibility(SDL_Window *window)
{
    Display *display = nullptr;
    Window id = 0;
    if (!x11Window(window, display, id))
        return;
    // Added to what SDL asks of the window, which it chose as it made it.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, id, &attributes))
        XSelectInput(display, id, attributes.your_event_mask | VisibilityChangeMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    if (Seen *known = seen(id))
        known->obscured = false;
    else
        windows.push_back(Seen{id, false});
}

void noteSystemEvent(const SDL_Event &event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent &x = event.syswm.msg->msg.x11.event;
    if (x.type == VisibilityNotify) {
        if (Seen *known = seen(x.xvisibility.window))
            known->obscured = x.xvisibility.state == VisibilityFullyObscured;
    } else if (x.type == DestroyNotify) {
        windows.erase(std::remove_if(windows.begin(), windows.end(),
                                     [&](const Seen &s) { return s.id == x.xdestroywindow.window; }),
                      windows.end());
    }
}

bool windowObscured(SDL_Window *window)
{
    Display *display = nullptr;
    Window id = 0;
    if (!x11Window(window, display, id))
        return false;
    const Seen *known = seen(id);
    return known && known->obscured;
}
