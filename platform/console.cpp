#include "platform/console.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

namespace {

// Windows' lines end in a carriage return and a line feed, on a console as in a file.
std::string withWindowsLineEnds(const std::string &text)
{
    std::string lines;
    for (char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return lines;
}

bool writeAll(HANDLE handle, const std::string &text, bool console)
{
    const char *next = text.data();
    DWORD left = static_cast<DWORD>(text.size());
    while (left > 0) {
        DWORD written = 0;
        const BOOL wrote = console ? WriteConsoleA(handle, next, left, &written, nullptr)
                                   : WriteFile(handle, next, left, &written, nullptr);
        if (!wrote || written == 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

// The console a command prompt shares: the prompt is back on the screen already (it does not
// wait for a GUI program), so the text starts on a line of its own.
bool writeToConsole(HANDLE console, const std::string &text)
{
    CONSOLE_SCREEN_BUFFER_INFO screen;
    const bool midLine = GetConsoleScreenBufferInfo(console, &screen) && screen.dwCursorPosition.X != 0;
    return writeAll(console, midLine ? "\r\n" + text : text, true);
}

// The stream the program was given, if it is one: a console, a file, a pipe or NUL.
bool writeToGivenStream(Stream stream, const std::string &text, bool &given)
{
    HANDLE handle = GetStdHandle(stream == Stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    given = false;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        given = true;
        return writeToConsole(handle, text);
    }
    SetLastError(NO_ERROR);
    if (GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)
        return false;  // a handle that names nothing of ours
    given = true;
    return writeAll(handle, text, false);
}

bool writeToStartersConsole(const std::string &text)
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    bool written = false;
    if (console != INVALID_HANDLE_VALUE) {
        written = writeToConsole(console, text);
        CloseHandle(console);
    }
    FreeConsole();
    return written;
}

} // namespace

void writeForUser(Stream stream, const std::string &text, const char *caption)
{
    const std::string lines = withWindowsLineEnds(text);
    bool given = false;
    // Where the user sent the stream, a failed write stays there: no box for a closed pipe.
    if (writeToGivenStream(stream, lines, given) || given || writeToStartersConsole(lines))
        return;
    std::string shown = text;
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    MessageBoxA(nullptr, shown.c_str(), caption,
                MB_OK | (stream == Stream::error ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
}

#else

void writeForUser(Stream stream, const std::string &text, const char *)
{
    std::fputs(text.c_str(), stream == Stream::output ? stdout : stderr);
}

#endif
