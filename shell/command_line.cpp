// The command line: one table of options, from which the line is read, each value checked,
// and the usage text written; and the answers that need no window.
#include "command_line.h"

#include "platform/console.h"
#include "platform/other_windows.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

using Place = CommandLine::Place;

// Which programs take an option.
enum class Offered {
    always,
    withGlowToggle,  // only a program whose glow the user may switch
    onX,             // only where other programs' windows are X windows
    onWayland,       // only where the Wayland desktop's layers may be drawn on
};

// One option. Either it answers the line at once (help, version), or it chooses where to draw,
// or it sets part of the start state; an option with a value checks it in take.
struct Option {
    const char *name;       // without its dashes
    const char *valueName;  // in the usage text; null for an option without a value
    Offered offered;
    CommandLine::Action answer;  // Action::run for every option that does not answer at once
    Place place;                 // Place::ask for every option that does not choose a place
    // Sets the option's part of the line from its value (empty without one); the one line
    // naming what is wrong with the value, or empty.
    std::string (*take)(CommandLine &line, const std::string &value);
    const char *help;  // the usage text's description; a line break goes on in the same column
};

std::string takeNothing(CommandLine &, const std::string &)
{
    return "";
}

std::string takeLayout(CommandLine &line, const std::string &value)
{
    if (value.size() != 1 || value[0] < '1' || value[0] > '7')
        return "option '--layout' takes 1 to 7, not '" + value + "'";
    line.start.layout = value[0] - '0';
    return "";
}

// A decimal number as people write it, 2, 0.25 or .5, read the same in every locale: digits
// with at most one point, no sign, no exponent. False for anything else.
bool readDecimal(const std::string &text, double &value)
{
    double whole = 0.0, fraction = 0.0, scale = 1.0;
    bool point = false, digits = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9' && (point ? scale < 1e15 : whole < 1e15)) {
            digits = true;
            if (point) {
                fraction = fraction * 10.0 + (c - '0');
                scale *= 10.0;
            } else {
                whole = whole * 10.0 + (c - '0');
            }
        } else {
            return false;
        }
    }
    value = whole + fraction / scale;
    return digits;
}

std::string takeSpeed(CommandLine &line, const std::string &value)
{
    double speed = 0.0;
    if (!readDecimal(value, speed) || speed < kSlowestSpeed || speed > kFastestSpeed)
        return "option '--speed' takes a number from 0.1 to 4, not '" + value + "'";
    line.start.speed = speed;
    return "";
}

std::string takeFrameRate(CommandLine &line, const std::string &value)
{
    // Digits alone, at most four of them: no sign, no point, and no number too large to hold.
    int rate = 0;
    bool whole = !value.empty() && value.size() <= 4;
    for (std::size_t i = 0; whole && i < value.size(); ++i) {
        whole = value[i] >= '0' && value[i] <= '9';
        rate = rate * 10 + (value[i] - '0');
    }
    if (!whole || rate < 1 || rate > kMostFrameRate)
        return "option '--frame-rate' takes a whole number from 1 to " +
               std::to_string(kMostFrameRate) + ", not '" + value + "'";
    line.cadence.frameRate = rate;
    return "";
}

std::string takeOnBattery(CommandLine &line, const std::string &value)
{
    static const struct {
        const char *name;
        OnBattery choice;
    } kChoices[] = {{"slower", OnBattery::slower}, {"pause", OnBattery::pause},
                    {"same", OnBattery::same}};
    for (const auto &known : kChoices)
        if (value == known.name) {
            line.cadence.onBattery = known.choice;
            return "";
        }
    return "option '--on-battery' takes slower, pause or same, not '" + value + "'";
}

std::string takeNoMirror(CommandLine &line, const std::string &)
{
    line.start.mirror = false;
    return "";
}

std::string takeGlow(CommandLine &line, const std::string &)
{
    line.start.glow = true;
    return "";
}

std::string takeDrawing(CommandLine &line, bool light)
{
    if (line.drawingNamed && line.start.light != light)
        return "options '--light' and '--exact' exclude each other";
    line.drawingNamed = true;
    line.start.light = light;
    return "";
}

std::string takeLight(CommandLine &line, const std::string &)
{
    return takeDrawing(line, true);
}

std::string takeExact(CommandLine &line, const std::string &)
{
    return takeDrawing(line, false);
}

std::string takeRate(CommandLine &line, const std::string &)
{
    line.showRate = true;
    return "";
}

std::string takeWindowId(CommandLine &line, const std::string &value)
{
    if (!parseWindowId(value.c_str(), line.windowId))
        return "option '--window-id' takes an X window id (decimal or 0x-hex), not '" + value + "'";
    return "";
}

std::string takeLayer(CommandLine &line, const std::string &value)
{
    static const struct {
        const char *name;
        Layer layer;
    } kLayers[] = {{"background", Layer::background},
                   {"bottom", Layer::bottom},
                   {"top", Layer::top},
                   {"overlay", Layer::overlay}};
    for (const auto &known : kLayers)
        if (value == known.name) {
            line.layer = known.layer;
            return "";
        }
    return "option '--layer' takes background, bottom, top or overlay, not '" + value + "'";
}

std::string takeOutput(CommandLine &line, const std::string &value)
{
    if (value.empty())
        return "option '--output' takes the name of an output, not ''";
    if (!line.output.empty())
        return "option '--output' is given twice";
    line.output = value;
    return "";
}

constexpr CommandLine::Action run = CommandLine::Action::run;

// In the order of the usage text.
const Option kOptions[] = {
    {"window", nullptr, Offered::always, run, Place::window, takeNothing,
     "start in a window, without asking"},
    {"fullscreen", nullptr, Offered::always, run, Place::fullScreen, takeNothing,
     "start full screen (1024 x 768), without asking"},
    {"layout", "N", Offered::always, run, Place::ask, takeLayout,
     "start with mirror layout N, 1 to 7 (10 to 22 wedges)"},
    {"no-mirror", nullptr, Offered::always, run, Place::ask, takeNoMirror,
     "start with mirroring off"},
    {"speed", "X", Offered::always, run, Place::ask, takeSpeed,
     "let the picture move X times as fast, 0.1 to 4 (1: its\n"
     "own pace); Space pauses it and goes on"},
    {"frame-rate", "N", Offered::always, run, Place::ask, takeFrameRate,
     "draw at most N frames a second, 1 to 1000 (without it,\n"
     "as many as the display shows)"},
    {"on-battery", "WHAT", Offered::always, run, Place::ask, takeOnBattery,
     "while the machine runs on its battery: slower (half\n"
     "the frame rate; the default), pause, or same"},
    {"glow", nullptr, Offered::withGlowToggle, run, Place::ask, takeGlow,
     "start with the glow on"},
    {"light", nullptr, Offered::always, run, Place::ask, takeLight,
     "draw the scene once and compose every wedge from it:\n"
     "lighter on the machine (the default in a screen\n"
     "saver's window and on a layer)"},
    {"exact", nullptr, Offered::always, run, Place::ask, takeExact,
     "draw the scene again for every wedge (the default\n"
     "in the program's own window)"},
    {"fps", nullptr, Offered::always, run, Place::ask, takeRate,
     "show the frames per second in the lower left corner"},
    {"root", nullptr, Offered::onX, run, Place::root, takeNothing,
     "draw into the window in $XSCREENSAVER_WINDOW, or the root\n"
     "window without it, as an xscreensaver display mode"},
    {"window-id", "ID", Offered::onX, run, Place::windowId, takeWindowId,
     "draw into the X window ID (decimal or 0x-hex)"},
    {"layer", "LAYER", Offered::onWayland, run, Place::layer, takeLayer,
     "draw on every output of the Wayland desktop, on its\n"
     "layer LAYER: background, bottom or top (a moving\n"
     "wallpaper), or overlay (a screen saver: a key, a button\n"
     "or a move of the pointer ends it)"},
    {"output", "NAME", Offered::onWayland, run, Place::ask, takeOutput,
     "with --layer: draw on the output NAME alone (without it,\n"
     "$SWAYLOCK_PLUGIN_OUTPUT_NAME's, or every output)"},
    {"install", nullptr, Offered::onX, run, Place::ask, takeNothing,
     "taken as xscreensaver's display modes take it; changes\n"
     "nothing: the programs use no colour map of their own"},
    {"visual", "VISUAL", Offered::onX, run, Place::ask, takeNothing,
     "taken as xscreensaver's display modes take it; changes\n"
     "nothing: the visual is the one the OpenGL context needs"},
    {"help", nullptr, Offered::always, CommandLine::Action::help, Place::ask, takeNothing,
     "show this help and exit"},
    {"version", nullptr, Offered::always, CommandLine::Action::version, Place::ask, takeNothing,
     "show the version and exit"},
};

bool offeredBy(const Option &option, const Program &program)
{
    switch (option.offered) {
    case Offered::always:
        return true;
    case Offered::withGlowToggle:
        return program.hasGlowToggle;
    case Offered::onX:
        return otherWindowsAreX();
    case Offered::onWayland:
        return layerShellOffered();
    }
    return false;
}

const Option *findOption(const Program &program, const std::string &name)
{
    for (const Option &option : kOptions)
        if (name == option.name && offeredBy(option, program))
            return &option;
    return nullptr;
}

// The options xscreensaver gives its display modes, with one dash; every option takes two.
const char *const kSingleDashOptions[] = {"-root", "-window-id", "-fps", "-install", "-visual"};

// The option an argument names, without its dashes and without an "=value" part.
std::string optionName(const char *argument, std::string &attachedValue, bool &hasAttached)
{
    hasAttached = false;
    std::string text = argument;
    const auto singleDash = [&text](const char *option) {
        return text.compare(0, text.find('='), option) == 0;
    };
    if (text.compare(0, 2, "--") == 0)
        text.erase(0, 2);
    else if (std::any_of(std::begin(kSingleDashOptions), std::end(kSingleDashOptions), singleDash))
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

CommandLine parseCommandLine(const Program &program, int argc, const char *const *argv)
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
        const Option *option = name.empty() ? nullptr : findOption(program, name);
        if (!option)
            return failure(std::string("unknown option '") + argv[i] + "'");
        const bool takesValue = option->valueName != nullptr;
        if (hasAttached && !takesValue)
            return failure("option '--" + name + "' takes no value");
        if (takesValue && !hasAttached) {
            if (i + 1 >= argc)
                return failure("option '--" + name + "' needs a value");
            value = argv[++i];
        }

        if (option->answer != run) {
            // The first of them counts, whatever else the line holds.
            commandLine.action = option->answer;
            return commandLine;
        }
        const std::string wrong = option->take(commandLine, value);
        if (!wrong.empty())
            return failure(wrong);

        // One place to draw: a window, full screen, or another program's window. --window-id
        // wins over --root, in either order: xscreensaver's settings application previews a
        // mode by adding --window-id to the user's line, which says --root.
        const Place place = option->place == Place::ask ? commandLine.place : option->place;
        const bool windowIdOverRoot =
            (place == Place::windowId && commandLine.place == Place::root) ||
            (place == Place::root && commandLine.place == Place::windowId);
        if (option->place == Place::windowId && windowIdGiven)
            return failure("option '" + written + "' is given twice");
        windowIdGiven = windowIdGiven || option->place == Place::windowId;
        if (windowIdOverRoot) {
            if (place == Place::windowId)
                placeOption = written;
            commandLine.place = Place::windowId;
        } else if (place != commandLine.place) {
            if (commandLine.place != Place::ask)
                return failure("options '" + placeOption + "' and '" + written +
                               "' exclude each other");
            commandLine.place = place;
            placeOption = written;
        }
    }
    if (!commandLine.output.empty() && commandLine.place != Place::layer)
        return failure("option '--output' needs '--layer'");
    if (!commandLine.drawingNamed) {
        // Where the light way is the default, each frame draws the way that costs less.
        commandLine.start.light = commandLine.place == Place::root ||
                                  commandLine.place == Place::windowId ||
                                  commandLine.place == Place::layer;
        commandLine.start.wayByCost = commandLine.start.light;
    }
    return commandLine;
}

std::string wantedOutput(const CommandLine &commandLine, const char *lockerOutput)
{
    if (!commandLine.output.empty())
        return commandLine.output;
    return lockerOutput ? lockerOutput : "";
}

std::string usage(const Program &program)
{
    constexpr std::size_t kColumn = 20;  // where the descriptions start
    std::string text = std::string("Usage: ") + program.name + " [OPTION]...\n"
        "An endlessly moving, mirrored kaleidoscope, full screen or in a window.\n"
        "Without options it asks whether to run full screen.\n"
        "\n";
    for (const Option &option : kOptions) {
        if (!offeredBy(option, program))
            continue;
        std::string line = std::string("  --") + option.name;
        if (option.valueName)
            line = line + " " + option.valueName;
        line.resize(std::max(kColumn, line.size() + 1), ' ');
        for (const char *c = option.help; *c; ++c)
            line += *c == '\n' ? "\n" + std::string(kColumn, ' ') : std::string(1, *c);
        text += line + "\n";
    }
    text += "\n"
            "Keys in its own window: 1 to 7 mirror layout, M mirroring,";
    if (program.hasGlowToggle)
        text += " S glow,";
    text += " P snapshot,\n"
            "Space pause or go on, F1 full screen or window, Escape quit.\n";
    return text;
}

int answerCommandLine(const Program &program, const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::help:
        writeForUser(Stream::output, usage(program), program.name);
        return 0;
    case CommandLine::Action::version:
        writeForUser(Stream::output, std::string(program.name) + " " KALEIDOSCOPE_VERSION "\n",
                     program.name);
        return 0;
    case CommandLine::Action::error:
        writeForUser(Stream::error,
                     std::string(program.name) + ": " + commandLine.error + "\n" + usage(program),
                     program.name);
        return 2;
    case CommandLine::Action::run:
        break;
    }
    return 0;
}
