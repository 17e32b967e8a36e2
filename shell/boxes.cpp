// The boxes the program shows, and what it says on the standard error stream when a box
// cannot be shown or the program ends on a failure.
#include "shell.h"

#include "platform/last_error.h"

#include <cstdio>

namespace {

// Set while the program draws into another program's window: a screen saver's screen is not
// the user's to answer boxes on, so what a box would say goes to the standard error stream
// (xscreensaver shows it).
bool noBoxes = false;
const char *speaker = "";  // the program's name

// A box's text on one line: its line breaks become spaces.
std::string oneLine(LPCSTR text)
{
    std::string line = text;
    for (char &c : line)
        if (c == '\n')
            c = ' ';
    return line;
}

void say(const std::string &line)
{
    std::fprintf(stderr, "%s: %s\n", speaker, line.c_str());
}

} // namespace

void nameInMessages(const char *programName)
{
    speaker = programName;
}

void showNoBoxes()
{
    noBoxes = true;
}

int showBox(LPCSTR text, LPCSTR caption, UINT style)
{
    if (noBoxes) {
        say(oneLine(text));
        return 0;
    }
    // The reason of a failure that the box comes before is still there to be reported after.
    const LastErrorKept kept;
    const int answer = MessageBoxA(nullptr, text, caption, style);
    if (answer == 0)
        say("[" + std::string(caption) + "] " + oneLine(text) + " (no box could be shown: " +
            lastErrorText() + ")");
    return answer;
}

void showError(LPCSTR text)
{
    showBox(text, "Error", MB_ICONEXCLAMATION);
}

void reportFailure(LPCSTR text, const std::string &reason)
{
    if (!noBoxes)
        showError(text);
    say(reason.empty() ? oneLine(text) : oneLine(text) + ": " + reason);
}
