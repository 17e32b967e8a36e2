// The overlay's input: the seat's keyboard (the layer shell gives the overlay all of it) and
// pointer, as window messages to the surface they reach. Keys are not looked up in a keymap:
// any key ends a screen saver, so each comes as WM_KEYDOWN with no key code.
#include "platform/linux/wayland/wayland.h"

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Turns the events of one wl_seat into messages posted to our windows. bindSeat binds the seat,
// whose capabilities event then creates or releases the keyboard and pointer. Their enter events
// record a wl_surface in the Connection's keysTo and pointerOn; key, motion and button events
// carry no surface, so they find their window through those two fields. releaseSeat takes the
// devices down before the seat, and forgetInputOn clears the fields when a surface goes.
constexpr std::uint32_t kSeatVersion = 5;  // 3: release; 5: the pointer's frame and axis events

// Null for no surface, for one surfaceOf does not know, and for one whose window is not attached
// yet, so callers test before posting.
HWND windowOn(const wl_surface *proxy)
{
    const LayerSurface *surface = proxy ? surfaceOf(proxy) : nullptr;
    return surface ? surface->window : nullptr;
}

void keymap(void *, wl_keyboard *, std::uint32_t, std::int32_t fd, std::uint32_t)
{
    // The descriptor is ours once the event arrives; left open, each keymap sent would leak one.
    close(fd);
}

void keyboardEnter(void *, wl_keyboard *, std::uint32_t, wl_surface *surface, wl_array *)
{
    connection().keysTo = surface;
}

void keyboardLeave(void *, wl_keyboard *, std::uint32_t, wl_surface *surface)
{
    if (connection().keysTo == surface)
        connection().keysTo = nullptr;
}

void key(void *, wl_keyboard *, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state)
{
    // Releases post nothing. Keys already held when focus arrives come in keyboardEnter's array,
    // which is ignored, so they post nothing either.
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED)
        return;
    Connection &c = connection();
    HWND window = windowOn(c.keysTo);
    // Without a focused window the key goes to the oldest surface's window, which may itself be
    // null, hence the second test.
    if (!window && !c.surfaces.empty())
        window = c.surfaces.front()->window;
    if (window)
        PostMessageA(window, WM_KEYDOWN, 0, 1);
}

void modifiers(void *, wl_keyboard *, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
               std::uint32_t)
{
}

void repeatInfo(void *, wl_keyboard *, std::int32_t, std::int32_t) {}

const wl_keyboard_listener kKeyboardListener = {keymap, keyboardEnter, keyboardLeave,
                                                key,    modifiers,     repeatInfo};

// The pointer at (x, y) on its surface, in the surface's own pixels.
void pointerAt(wl_fixed_t x, wl_fixed_t y)
{
    const wl_surface *on = connection().pointerOn;
    const LayerSurface *surface = on ? surfaceOf(on) : nullptr;
    if (!surface || !surface->window)
        return;
    // Wayland gives fixed-point logical coordinates, the window expects pixels: with scale120 at
    // 180 the factor is 1.5, so x = 100.5 becomes 150.75 and is cut to 150.
    const double scale = pixelsPerLogicalPixel(*surface);
    const int pixelX = static_cast<int>(wl_fixed_to_double(x) * scale);
    const int pixelY = static_cast<int>(wl_fixed_to_double(y) * scale);
    PostMessageA(surface->window, WM_MOUSEMOVE, 0,
                 MAKELPARAM(static_cast<WORD>(pixelX), static_cast<WORD>(pixelY)));
}

void pointerEnter(void *, wl_pointer *pointer, std::uint32_t serial, wl_surface *surface,
                  wl_fixed_t x, wl_fixed_t y)
{
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);  // no cursor over the screen saver
    // Set before pointerAt, which reads it to find the surface and its scale.
    connection().pointerOn = surface;
    pointerAt(x, y);
}

void pointerLeave(void *, wl_pointer *, std::uint32_t, wl_surface *surface)
{
    if (connection().pointerOn == surface)
        connection().pointerOn = nullptr;
}

void motion(void *, wl_pointer *, std::uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    pointerAt(x, y);
}

void button(void *, wl_pointer *, std::uint32_t, std::uint32_t, std::uint32_t code,
            std::uint32_t state)
{
    const HWND window = windowOn(connection().pointerOn);
    if (state != WL_POINTER_BUTTON_STATE_PRESSED || !window)
        return;
    // Any button other than these three counts as an X button. The message carries no position.
    const UINT message = code == BTN_LEFT     ? WM_LBUTTONDOWN
                         : code == BTN_RIGHT  ? WM_RBUTTONDOWN
                         : code == BTN_MIDDLE ? WM_MBUTTONDOWN
                                              : WM_XBUTTONDOWN;
    PostMessageA(window, message, 0, 0);
}

void axis(void *, wl_pointer *, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void pointerFrame(void *, wl_pointer *) {}
void axisSource(void *, wl_pointer *, std::uint32_t) {}
void axisStop(void *, wl_pointer *, std::uint32_t, std::uint32_t) {}
void axisSteps(void *, wl_pointer *, std::uint32_t, std::int32_t) {}

// Slots follow the protocol's event order. The last two events share a signature, so axisSteps
// fills both.
const wl_pointer_listener kPointerListener = {pointerEnter, pointerLeave, motion,    button,
                                              axis,         pointerFrame, axisSource, axisStop,
                                              axisSteps,    axisSteps};

// Needs the seat still bound when there is a device, because the seat's version decides: from
// version 3 the compositor is told of the release, before that only our proxy is destroyed.
template <class Device>
void release(Device *&device, void (*releaseIt)(Device *), void (*destroyIt)(Device *))
{
    if (!device)
        return;
    if (wl_seat_get_version(connection().seat) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        releaseIt(device);
    else
        destroyIt(device);
    device = nullptr;
}

// Each event gives the whole set, not a change. If pointer and keyboard are followed by pointer
// alone, the keyboard is released and the existing pointer is kept.
void capabilities(void *, wl_seat *seat, std::uint32_t offered)
{
    Connection &c = connection();
    const bool keyboard = (offered & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (offered & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (keyboard && !c.keyboard) {
        c.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(c.keyboard, &kKeyboardListener, nullptr);
    } else if (!keyboard) {
        release(c.keyboard, wl_keyboard_release, wl_keyboard_destroy);
        c.keysTo = nullptr;
    }
    if (pointer && !c.pointer) {
        c.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(c.pointer, &kPointerListener, nullptr);
    } else if (!pointer) {
        release(c.pointer, wl_pointer_release, wl_pointer_destroy);
        c.pointerOn = nullptr;
    }
}

void seatName(void *, wl_seat *, const char *) {}

const wl_seat_listener kSeatListener = {capabilities, seatName};

} // namespace

void bindSeat(wl_registry *registry, std::uint32_t name, std::uint32_t version)
{
    Connection &c = connection();
    if (c.seat)
        return;  // the first seat is the user's
    // Binds at the lower of both versions: 9 offered gives 5, 2 offered gives 2.
    c.seat = static_cast<wl_seat *>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, kSeatVersion)));
    wl_seat_add_listener(c.seat, &kSeatListener, nullptr);
}

void releaseSeat()
{
    Connection &c = connection();
    if (!c.seat)
        return;
    release(c.keyboard, wl_keyboard_release, wl_keyboard_destroy);
    release(c.pointer, wl_pointer_release, wl_pointer_destroy);
    if (wl_seat_get_version(c.seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(c.seat);
    else
        wl_seat_destroy(c.seat);
    c.seat = nullptr;
}

// Lookups compare addresses only, so a stale pointer could match a later surface allocated at the
// same place.
void forgetInputOn(const wl_surface *surface)
{
    Connection &c = connection();
    if (c.pointerOn == surface)
        c.pointerOn = nullptr;
    if (c.keysTo == surface)
        c.keysTo = nullptr;
}
