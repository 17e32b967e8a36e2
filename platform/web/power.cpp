// The power supply, as the page hears of it from the browser.
#include "platform/web/page.h"

BOOL GetSystemPowerStatus(SYSTEM_POWER_STATUS *status)
{
    if (!status)
        return FALSE;
    *status = SYSTEM_POWER_STATUS{static_cast<BYTE>(pageLineStatus()), 255, 255, 255, 0xFFFFFFFF,
                                  0xFFFFFFFF};
    return TRUE;
}
