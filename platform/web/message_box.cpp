// Message boxes in a browser: the page's own box over the canvas, with the same caption, text
// and buttons. A question (Yes, No) waits for the user's click; a box with OK is shown and the
// program goes on at once, as nothing it does next depends on the answer.
#include "platform/web/page.h"

#include "platform/sdl/faults.h"
#include "platform/sdl/window_records.h"

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    openDisplay();
    if (faultInjected(PlatformFault::messageBox))
        return 0;
    if ((type & 0x0f) == MB_YESNO)
        return askInPage(caption, text) ? IDYES : IDNO;
    tellInPage(caption, text, (type & 0xf0) == MB_ICONEXCLAMATION);
    return IDOK;
}
