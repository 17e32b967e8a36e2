// The thread's message queue, and SDL's events turned into window messages.
#include "platform/other_windows.h"
#include "platform/sdl/layer_surfaces.h"
#include "platform/sdl/window_records.h"

#include "platform/sdl/target.h"

#include <algorithm>
#include <deque>

namespace {

std::deque<MSG> queue;

// Win32's virtual-key code for a key, 0 for keys the programs never see. Letters follow the
// keyboard layout and come as capitals whatever the shift state; the digits are the keys of
// the number row on every layout, as on Windows.
WPARAM virtualKey(const SDL_Keysym &key)
{
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return '1' + (key.scancode - SDL_SCANCODE_1);
    if (key.scancode == SDL_SCANCODE_0)
        return '0';
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
        return 'A' + (key.sym - SDLK_a);
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12)
        return VK_F1 + (key.sym - SDLK_F1);
    if (key.sym >= SDLK_KP_1 && key.sym <= SDLK_KP_9)
        return 0x61 + (key.sym - SDLK_KP_1);  // VK_NUMPAD1 …
    switch (key.sym) {
    case SDLK_KP_0: return 0x60;      // VK_NUMPAD0
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN: return 0x0D;
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 0x11;
    case SDLK_LALT:
    case SDLK_RALT: return 0x12;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    default: return 0;
    }
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    queue.push_back(MSG{window, message, wParam, lParam, SDL_GetTicks(), {0, 0}});
}

LPARAM clientSize(HWND window)
{
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    return MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height));
}

void translateWindowEvent(const SDL_WindowEvent &event)
{
    HWND window = windowOfSdl(event.windowID);
    if (!window)
        return;
    const bool maximized = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        post(window, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        post(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        post(window, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, clientSize(window));
        break;
    default:
        break;
    }
}

void translateKey(const SDL_KeyboardEvent &event)
{
    // A key that comes in before SDL has taken note of the focus names no window; the X server
    // gave it to one of ours, and the programs have one.
    HWND window = event.windowID ? windowOfSdl(event.windowID) : oldestWindow();
    const WPARAM key = virtualKey(event.keysym);
    if (!window || key == 0)
        return;
    const bool down = event.state == SDL_PRESSED;
    if (targetKeepsKey(key, down, event.repeat != 0))
        return;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    // lParam as Win32 packs it: repeat count 1, scan code, Alt held, key down before, released.
    LPARAM lParam = 1 | (LPARAM(event.keysym.scancode & 0xff) << 16);
    if (alt)
        lParam |= LPARAM(1) << 29;
    if (event.repeat || !down)
        lParam |= LPARAM(1) << 30;
    if (!down)
        lParam |= LPARAM(1) << 31;
    const UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    post(window, message, key, lParam);
}

// Asks the window of ours on that SDL window to close: the other program's window it drew on
// went away.
void closeWindowOn(SDL_Window *drawing)
{
    if (HWND window = windowOfSdl(SDL_GetWindowID(drawing)))
        post(window, WM_CLOSE, 0, 0);
}

// Turns every event SDL has waiting into messages at the back of the queue.
void pumpEvents()
{
    if (layerShellOpen()) {  // the compositor's events, not SDL's
        pumpLayerShell(0);
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            // A termination signal: close the window, as the user would.
            if (HWND window = oldestWindow())
                post(window, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            translateWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            translateKey(event.key);
            break;
        case SDL_SYSWMEVENT:  // visibility, and another program's window going
            noteSystemEvent(event);
            if (SDL_Window *drawing = otherWindowGone(&event))
                closeWindowOn(drawing);
            break;
        default:
            break;
        }
    }
    // The other window may have gone with no word but an X error.
    while (SDL_Window *drawing = otherWindowGone(nullptr))
        closeWindowOn(drawing);
}

} // namespace

void forgetMessagesOf(HWND window)
{
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const MSG &message) { return message.hwnd == window; }),
                queue.end());
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window && !liveWindow(window))
        return FALSE;
    post(window, message, wParam, lParam);
    return TRUE;
}

BOOL PeekMessageA(MSG *message, HWND window, UINT filterMin, UINT filterMax, UINT remove)
{
    pumpEvents();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        // A quit message posted to no window in particular reaches every filter, as in Win32.
        const bool forWindow = !window || it->hwnd == window || (it->message == WM_QUIT && !it->hwnd);
        const bool inRange = (filterMin == 0 && filterMax == 0) ||
                             (it->message >= filterMin && it->message <= filterMax);
        if (forWindow && inRange) {
            *message = *it;
            if (remove & PM_REMOVE)
                queue.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT DispatchMessageA(const MSG *message)
{
    return message->hwnd ? sendMessage(message->hwnd, message->message, message->wParam,
                                       message->lParam)
                         : 0;
}

BOOL WaitMessage()
{
    return waitForEvent() ? TRUE : FALSE;
}

DWORD MsgWaitForMultipleObjects(DWORD, const void *const *, BOOL, DWORD milliseconds, DWORD)
{
    // As WaitMessage: the caller has taken what was waiting, and an event that comes ends the
    // wait; the next PeekMessageA turns it into messages.
    constexpr DWORD kLongestLimit = 24u * 60 * 60 * 1000;  // longer is as good as no limit
    const int timeout = milliseconds > kLongestLimit ? -1 : static_cast<int>(milliseconds);
    const Uint32 start = SDL_GetTicks();
    waitForEvent(timeout);
    return timeout >= 0 && SDL_GetTicks() - start >= static_cast<Uint32>(timeout) ? WAIT_TIMEOUT
                                                                                  : WAIT_OBJECT_0;
}
