/*
 * Reads the last error from Windows or SDL as text; LastErrorKept saves it when constructed and
 * puts it back when destroyed.
 */
#include "platform/last_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <SDL.h>
#endif

std::string lastErrorText()
{
#ifdef _WIN32
    const DWORD code = GetLastError();
    if (code == 0)
        return "";
    char text[256] = "";
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    std::string reason(text, length);
    // The system's messages end with a full stop and a line break.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    // FormatMessageA returns length 0 when it finds no text, so code 1234 would then read "error
    // 1234".
    return reason.empty() ? "error " + std::to_string(code) : reason;
#else
    return SDL_GetError();
#endif
}

#ifdef _WIN32
LastErrorKept::LastErrorKept() : code(GetLastError()) {}
LastErrorKept::~LastErrorKept() { SetLastError(code); }
#else
LastErrorKept::LastErrorKept() : text(SDL_GetError()) {}
// The "%s" keeps percent signs in the saved text from being read as format directives.
LastErrorKept::~LastErrorKept() { SDL_SetError("%s", text.c_str()); }
#endif
