// Message boxes, on SDL's.
#include "faults.h"
#include "win32.h"

#include <SDL.h>

// Returns the ID of the button pressed, or 0 when the box could not be shown; any button set but
// MB_YESNO becomes a single OK.
int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    static const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    // One button carries both defaults, so Return and Escape alike answer IDOK.
    static const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
    };
    // The low four bits choose the buttons, the next four the icon: 0x34 splits into 4, MB_YESNO,
    // and 0x30, MB_ICONEXCLAMATION.
    const bool askYesNo = (type & 0x0f) == MB_YESNO;
    const UINT icon = type & 0xf0;

    SDL_MessageBoxData box{};
    box.flags = (icon == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION) |
                SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = caption;
    box.message = text;
    box.numbuttons = askYesNo ? 2 : 1;
    box.buttons = askYesNo ? yesNo : ok;
    int answer = 0;
    if (faultInjected(PlatformFault::messageBox) || SDL_ShowMessageBox(&box, &answer) != 0)
        return 0;
    // Closing the box without a button answers as Escape does.
    return answer >= 0 ? answer : (askYesNo ? IDNO : IDOK);
}
