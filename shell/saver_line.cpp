// The screen saver's command line: one table of its letters, read in every spelling that
// Windows and the programs that start screen savers use.
#include "saver_line.h"

#include "command_line.h"

#include <cctype>

namespace {

using Mode = SaverLine::Mode;

enum class Handle { none, optional, required };

struct Letter {
    char letter;  // lower case
    Mode mode;
    Handle handle;
};

const Letter kLetters[] = {
    {'s', Mode::fullScreen, Handle::none},
    {'p', Mode::preview, Handle::required},
    {'c', Mode::settings, Handle::optional},
    {'a', Mode::password, Handle::optional},
};

SaverLine failure(std::string message)
{
    SaverLine line;
    line.mode = Mode::error;
    line.error = std::move(message);
    return line;
}

// A window handle as Windows writes it on a command line: unsigned decimal, above 0 and within
// 32 bits (the part of a handle that names the window). The command line's window ids obey
// the same bounds, but may also be hex.
bool parseHandle(const std::string &text, unsigned long &handle)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
           parseWindowId(text.c_str(), handle);
}

} // namespace

SaverLine parseSaverLine(int argc, const char *const *argv)
{
    SaverLine line;
    if (argc < 2)
        return line;  // no argument: the settings, owned by the foreground window
    const std::string first = argv[1];
    if (first.size() < 2 || (first[0] != '/' && first[0] != '-'))
        return failure("unknown argument '" + first + "'");
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(first[1])));
    const Letter *known = nullptr;
    for (const Letter &entry : kLetters)
        if (entry.letter == letter)
            known = &entry;
    if (!known)
        return failure("unknown argument '" + first + "'");
    line.mode = known->mode;

    // The handle: glued on ("/p1234"), after a colon ("/c:1234"), or the next argument.
    std::string handle = first.substr(2);
    if (!handle.empty() && handle[0] == ':')
        handle.erase(0, 1);
    int next = 2;
    if (handle.empty() && known->handle != Handle::none && argc > 2)
        handle = argv[next++];
    if (next < argc)
        return failure(std::string("unexpected argument '") + argv[next] + "'");
    if (handle.empty()) {
        if (known->handle == Handle::required)
            return failure("'" + first + "' needs a window handle");
        return line;
    }
    if (known->handle == Handle::none)
        return failure("'" + first + "' takes no window handle");
    if (!parseHandle(handle, line.window))
        return failure("'" + handle + "' is not a window handle");
    return line;
}
