// The command line: options, their values, and the answers that need no window.
#include "command_line.h"

#include "platform/console.h"
#include "program_choices.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The option an argument names, without its dashes and without an "=value" part; xscreensaver
// gives its hacks -root and -window-id with one dash, every other option takes two.
std::string optionName(const char *argument, std::string &attachedValue, bool &hasAttached)
{
    hasAttached = false;
    std::string text = argument;
    if (text.compare(0, 2, "--") == 0)
        text.erase(0, 2);
    else if (text == "-root" || text == "-window-id")
        text.erase(0, 1);
    else
        return "";
    const auto equals = text.find('=');
    if (equals != std::string::npos) {
        attachedValue = text.substr(equals + 1);
        hasAttached = true;
        text.erase(equals);
    }
    return text;
}

CommandLine failure(std::string message)
{
    CommandLine commandLine;
    commandLine.action = CommandLine::Action::error;
    commandLine.error = std::move(message);
    return commandLine;
}

bool takesValue(const std::string &name)
{
    return name == "layout" || name == "window-id";
}

bool knownOption(const std::string &name)
{
    static const char *const names[] = {
        "help", "version", "window", "fullscreen", "layout", "no-mirror",
#if PROGRAM_HAS_GLOW_TOGGLE
        "glow",
#endif
#ifndef _WIN32  // other programs' windows, as X names them
        "root", "window-id",
#endif
    };
    for (const char *known : names)
        if (name == known)
            return true;
    return false;
}

} // namespace

bool parseWindowId(const char *text, unsigned long &id)
{
    // strtoul takes signs and leading blanks; a window id has neither.
    if (!text || !(*text >= '0' && *text <= '9'))
        return false;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *digits = hex ? text + 2 : text;
    if (!std::isxdigit(static_cast<unsigned char>(*digits)))
        return false;
    errno = 0;
    char *end = nullptr;
    const unsigned long long value = std::strtoull(digits, &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || value == 0 || value > 0xFFFFFFFFull)
        return false;
    id = static_cast<unsigned long>(value);
    return true;
}

CommandLine parseCommandLine(int argc, const char *const *argv)
{
    CommandLine commandLine;
    std::string placeOption;  // the option that chose where to draw, as it was written
    bool windowIdGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            // The end of the options; the programs take no other arguments.
            if (i + 1 < argc)
                return failure(std::string("unexpected argument '") + argv[i + 1] + "'");
            break;
        }
        std::string value;
        bool hasAttached = false;
        const std::string name = optionName(argv[i], value, hasAttached);
        const std::string written = std::string(argv[i]).substr(0, std::string(argv[i]).find('='));
        if (name.empty() && std::strncmp(argv[i], "-", 1) != 0)
            return failure(std::string("unexpected argument '") + argv[i] + "'");
        if (name.empty() || !knownOption(name))
            return failure(std::string("unknown option '") + argv[i] + "'");
        if (hasAttached && !takesValue(name))
            return failure("option '--" + name + "' takes no value");
        if (takesValue(name) && !hasAttached) {
            if (i + 1 >= argc)
                return failure("option '--" + name + "' needs a value");
            value = argv[++i];
        }

        if (name == "help" || name == "version") {
            // The first of them counts, whatever else the line holds.
            commandLine.action = name == "help" ? CommandLine::Action::help : CommandLine::Action::version;
            return commandLine;
        }
        CommandLine::Place place = commandLine.place;
        if (name == "layout") {
            const bool digit = value.size() == 1 && value[0] >= '1' && value[0] <= '7';
            if (!digit)
                return failure("option '--layout' takes 1 to 7, not '" + value + "'");
            commandLine.layout = value[0] - '1';
        } else if (name == "no-mirror") {
            commandLine.noMirror = true;
        } else if (name == "glow") {
            commandLine.glow = true;
        } else if (name == "window") {
            place = CommandLine::Place::window;
        } else if (name == "fullscreen") {
            place = CommandLine::Place::fullScreen;
        } else if (name == "root") {
            place = CommandLine::Place::root;
        } else if (name == "window-id") {
            if (!parseWindowId(value.c_str(), commandLine.windowId))
                return failure("option '--window-id' takes an X window id (decimal or 0x-hex), not '" +
                               value + "'");
            place = CommandLine::Place::windowId;
        }
        // One place to draw: a window, full screen, or another program's window. --window-id
        // wins over --root, in either order: xscreensaver's settings application previews a
        // mode by adding --window-id to the user's line, which says --root.
        const bool windowIdOverRoot = (place == CommandLine::Place::windowId &&
                                       commandLine.place == CommandLine::Place::root) ||
                                      (place == CommandLine::Place::root &&
                                       commandLine.place == CommandLine::Place::windowId);
        if (name == "window-id" && windowIdGiven)
            return failure("option '" + written + "' is given twice");
        windowIdGiven = windowIdGiven || name == "window-id";
        if (windowIdOverRoot) {
            if (place == CommandLine::Place::windowId)
                placeOption = written;
            commandLine.place = CommandLine::Place::windowId;
        } else if (place != commandLine.place) {
            if (commandLine.place != CommandLine::Place::ask)
                return failure("options '" + placeOption + "' and '" + written +
                               "' exclude each other");
            commandLine.place = place;
            placeOption = written;
        }
    }
    return commandLine;
}

std::string usage()
{
    std::string text = "Usage: " PROGRAM_NAME " [OPTION]...\n"
        "An endlessly moving, mirrored kaleidoscope, full screen or in a window.\n"
        "Without options it asks whether to run full screen.\n"
        "\n"
        "  --window          start in a window, without asking\n"
        "  --fullscreen      start full screen (1024 x 768), without asking\n"
        "  --layout N        start with mirror layout N, 1 to 7 (10 to 22 wedges)\n"
        "  --no-mirror       start with mirroring off\n";
#if PROGRAM_HAS_GLOW_TOGGLE
    text += "  --glow            start with the glow on\n";
#endif
#ifndef _WIN32
    text += "  --root            draw into the window in $XSCREENSAVER_WINDOW, or the root\n"
            "                    window without it, as an xscreensaver display mode\n"
            "  --window-id ID    draw into the X window ID (decimal or 0x-hex)\n";
#endif
    text += "  --help            show this help and exit\n"
            "  --version         show the version and exit\n"
            "\n"
            "Keys in its own window: 1 to 7 mirror layout, M mirroring,"
#if PROGRAM_HAS_GLOW_TOGGLE
            " S glow,"
#endif
            " P snapshot,\n"
            "F1 full screen or window, Escape quit.\n";
    return text;
}

int answerCommandLine(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::help:
        writeForUser(Stream::output, usage(), PROGRAM_NAME);
        return 0;
    case CommandLine::Action::version:
        writeForUser(Stream::output, PROGRAM_NAME " " KALEIDOSCOPE_VERSION "\n", PROGRAM_NAME);
        return 0;
    case CommandLine::Action::error:
        writeForUser(Stream::error, PROGRAM_NAME ": " + commandLine.error + "\n" + usage(), PROGRAM_NAME);
        return 2;
    case CommandLine::Action::run:
        break;
    }
    return 0;
}
