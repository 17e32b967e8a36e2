// The command line at the parser: what each line asks for, and the one line that names what
// is wrong with a line that cannot run (discs' line, which has --glow), and what differs in
// clouds' line.
#include "programs/programs.h"
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;
using Place = CommandLine::Place;

// Runs the parser as main would: the program's own name takes the first place and is counted in
// argc, so {"--window"} arrives as an argc of 2. No null pointer follows the last argument, as it
// would in main's argv, so the parser must stop at argc. The program defaults to discs because the
// glow rows need a program that takes --glow.
CommandLine parse(std::initializer_list<const char *> arguments, const Program &program = discsProgram)
{
    std::vector<const char *> argv{program.name};
    argv.insert(argv.end(), arguments);
    return parseCommandLine(program, static_cast<int>(argv.size()), argv.data());
}

// A line that must run and the fields it must give. An initializer_list does not own its strings'
// array: that array lives as long as the row here because the rows are brace-initialised in a
// named local array. Rows copied into a container that outlives such an array would be left
// pointing at nothing.
struct Runs {
    std::initializer_list<const char *> arguments;
    Place place;
    // Compared as it stands, so a line without --layout must leave exactly 0 in the start state.
    int layout;  // 1 … 7, 0 for any
    bool noMirror;
    bool glow;
    // Zero in the rows that give no id, which works as a mark of absence because the parser
    // refuses 0 as a window id.
    unsigned long windowId;
};

// The speeds are compared with EXPECT_EQ, not within a tolerance, so the parser must arrive at the
// very double the compiler makes of the same digits; 0.1, which has no exact binary form, is the
// row where a careless sum of digits could differ in the last bit. 0.1 and 4 are also the two ends
// of the range, and both are accepted.
TEST(CommandLineSpeed, ASpeedIsADecimalNumberFromATenthToFourReadAlikeInEveryLocale)
{
    // The spellings cover a missing digit before the point (".5"), a missing one after it ("2.")
    // and leading zeros ("004.0"). A lone "." has no digit on either side and is among the lines
    // that fail, further down.
    const struct {
        const char *given;
        double speed;
    } cases[] = {{"1", 1.0}, {"0.25", 0.25}, {".5", 0.5}, {"2.", 2.0}, {"4", 4.0}, {"0.1", 0.1},
                 {"004.0", 4.0}, {"3.75", 3.75}};
    for (const auto &c : cases) {
        const CommandLine line = parse({"--speed", c.given});
        EXPECT_EQ(line.action, Action::run) << c.given << ": " << line.error;
        EXPECT_EQ(line.start.speed, c.speed) << c.given;
    }
    // Without --speed the start state holds 1, not 0, so a caller can use the value without asking
    // whether it was given.
    EXPECT_EQ(parse({}).start.speed, 1.0);
}

// A frame rate of 0 stands for none asked. It cannot be mixed up with a given one, since the
// option itself takes 1 to 1000 and refuses 0. Both ends of that range are rows here.
TEST(CommandLineCadence, AFrameRateIsAWholeNumberAndOnBatteryOneOfThree)
{
    // "0060" must come out as 60: a reader that let a leading zero mean octal would make 48 of it.
    // The last row shows that a repeated --on-battery is no error and that the later value
    // replaces the earlier.
    const struct {
        std::initializer_list<const char *> given;
        int frameRate;
        OnBattery onBattery;
    } cases[] = {
        {{}, 0, OnBattery::slower},
        {{"--frame-rate", "1"}, 1, OnBattery::slower},
        {{"--frame-rate=30"}, 30, OnBattery::slower},
        {{"--frame-rate", "1000"}, 1000, OnBattery::slower},
        {{"--frame-rate", "0060"}, 60, OnBattery::slower},
        {{"--on-battery", "pause"}, 0, OnBattery::pause},
        {{"--on-battery=same", "--frame-rate", "10"}, 10, OnBattery::same},
        {{"--on-battery", "pause", "--on-battery", "slower"}, 0, OnBattery::slower},  // the last
    };
    for (const auto &c : cases) {
        const CommandLine line = parse(c.given);
        EXPECT_EQ(line.action, Action::run) << line.error;
        EXPECT_EQ(line.cadence.frameRate, c.frameRate);
        EXPECT_EQ(line.cadence.onBattery, c.onBattery);
    }
}

// Two rules for repeated options meet here: a second --layout replaces the first, and the same
// place named twice is no conflict. A lone "--" ends the options and is accepted when nothing
// follows it.
TEST(CommandLine, LinesThatRunGiveThePlaceAndTheStartState)
{
    // Decimal and hex rows name the same id where they can: 0x400008 is 4194304 + 8 = 4194312. The
    // 0X row mixes the case of prefix and digits and is the largest id that fits in 32 bits.
    const Runs cases[] = {
        {{}, Place::ask, 0, false, false, 0},
        {{"--window"}, Place::window, 0, false, false, 0},
        {{"--fullscreen"}, Place::fullScreen, 0, false, false, 0},
        {{"--layout", "1"}, Place::ask, 1, false, false, 0},
        {{"--layout", "7"}, Place::ask, 7, false, false, 0},
        {{"--layout=4", "--window"}, Place::window, 4, false, false, 0},
        {{"--layout", "2", "--layout", "5"}, Place::ask, 5, false, false, 0},  // the last one
        {{"--no-mirror"}, Place::ask, 0, true, false, 0},
        {{"--glow", "--fullscreen"}, Place::fullScreen, 0, false, true, 0},
#ifndef _WIN32  // X windows
        {{"--root"}, Place::root, 0, false, false, 0},
        {{"-root", "--layout", "3"}, Place::root, 3, false, false, 0},
        {{"--window-id", "4194312"}, Place::windowId, 0, false, false, 4194312},
        {{"-window-id", "0x400008"}, Place::windowId, 0, false, false, 0x400008},
        {{"--window-id=0XfFfFfFfF"}, Place::windowId, 0, false, false, 0xFFFFFFFF},
        // xscreensaver's settings application adds --window-id to a line that says --root:
        // the window id wins, in either order and either spelling.
        {{"--root", "--layout", "2", "--window-id", "0x400684"}, Place::windowId, 2, false, false, 0x400684},
        {{"--window-id", "0x400684", "--root"}, Place::windowId, 0, false, false, 0x400684},
        {{"-root", "-window-id", "77"}, Place::windowId, 0, false, false, 77},
        {{"-window-id", "77", "-root", "-root"}, Place::windowId, 0, false, false, 77},
#endif
        {{"--window", "--window"}, Place::window, 0, false, false, 0},
        {{"--no-mirror", "--"}, Place::ask, 0, true, false, 0},
    };
    for (const Runs &c : cases) {
        // The arguments joined with spaces name the row in a failure message, since several rows
        // begin with the same option and the first argument would not tell them apart.
        std::string line;
        for (const char *argument : c.arguments)
            line += std::string(argument) + " ";
        SCOPED_TRACE(line);
        const CommandLine commandLine = parse(c.arguments);
        EXPECT_EQ(commandLine.action, Action::run) << commandLine.error;
        EXPECT_EQ(commandLine.place, c.place);
        EXPECT_EQ(commandLine.start.layout, c.layout);
        // The start state says whether the mirror is on, the option that it is off, hence the
        // negation: a line without --no-mirror must start with the mirror.
        EXPECT_EQ(commandLine.start.mirror, !c.noMirror);
        EXPECT_EQ(commandLine.start.glow, c.glow);
        EXPECT_EQ(commandLine.windowId, c.windowId);
    }
}

// The parser reads from left to right and the first --help or --version settles the action. That
// is why "--bogus" after --version does no harm, while the layout 9 before --help is met first and
// makes the line an error.
TEST(CommandLine, HelpAndVersionCountFromWhereTheyStand)
{
    EXPECT_EQ(parse({"--help"}).action, Action::help);
    EXPECT_EQ(parse({"--version"}).action, Action::version);
    EXPECT_EQ(parse({"--window", "--version", "--bogus"}).action, Action::version);
    EXPECT_EQ(parse({"--help", "--version"}).action, Action::help);
    // What comes before them is read first: a bad line stays bad.
    EXPECT_EQ(parse({"--layout", "9", "--help"}).action, Action::error);
    // A single dash is only for the options xscreensaver gives its display modes.
    EXPECT_EQ(parse({"-help"}).action, Action::error);
}

// A line that must fail and the whole message expected, compared character for character. The text
// carries neither the program's name nor a line break.
struct Fails {
    std::initializer_list<const char *> arguments;
    const char *error;
};

// Where a line has more than one thing wrong, the message tells which the parser met first. With
// --window, --root and --window-id 5 it stops at the first two. With --root, --window-id 5 and
// --fullscreen the id has already taken over from --root, so the clash is reported between
// --window-id and --fullscreen.
TEST(CommandLine, LinesThatCannotRunNameWhatIsWrongInOneLine)
{
    // Messages about a conflict repeat the spelling given, as in '-root', but those about a value
    // use two dashes even for a single-dash option: "-fps=1" is reported as '--fps'. "--layout="
    // counts as a value that is empty, not as a missing one. The rate 99999999999 does not fit in
    // 32 bits and must be refused, not wrapped into the range.
    const Fails cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-w"}, "unknown option '-w'"},
        {{"-"}, "unknown option '-'"},
        {{"--Window"}, "unknown option '--Window'"},
        {{"picture.png"}, "unexpected argument 'picture.png'"},
        {{"--", "--window"}, "unexpected argument '--window'"},
        {{"--layout"}, "option '--layout' needs a value"},
        {{"--layout", "0"}, "option '--layout' takes 1 to 7, not '0'"},
        {{"--layout", "8"}, "option '--layout' takes 1 to 7, not '8'"},
        {{"--layout", "3x"}, "option '--layout' takes 1 to 7, not '3x'"},
        {{"--layout", "+3"}, "option '--layout' takes 1 to 7, not '+3'"},
        {{"--layout="}, "option '--layout' takes 1 to 7, not ''"},
        {{"--no-mirror=yes"}, "option '--no-mirror' takes no value"},
        {{"--speed"}, "option '--speed' needs a value"},
        {{"--speed", "0.09"}, "option '--speed' takes a number from 0.1 to 4, not '0.09'"},
        {{"--speed", "4.01"}, "option '--speed' takes a number from 0.1 to 4, not '4.01'"},
        {{"--speed", "-1"}, "option '--speed' takes a number from 0.1 to 4, not '-1'"},
        {{"--speed", "1,5"}, "option '--speed' takes a number from 0.1 to 4, not '1,5'"},
        {{"--speed", "1e0"}, "option '--speed' takes a number from 0.1 to 4, not '1e0'"},
        {{"--speed", "."}, "option '--speed' takes a number from 0.1 to 4, not '.'"},
        {{"--speed", "1.2.3"}, "option '--speed' takes a number from 0.1 to 4, not '1.2.3'"},
        {{"--frame-rate"}, "option '--frame-rate' needs a value"},
        {{"--frame-rate", "0"}, "option '--frame-rate' takes a whole number from 1 to 1000, not '0'"},
        {{"--frame-rate", "1001"}, "option '--frame-rate' takes a whole number from 1 to 1000, not '1001'"},
        {{"--frame-rate", "99999999999"}, "option '--frame-rate' takes a whole number from 1 to 1000, not '99999999999'"},
        {{"--frame-rate", "30.5"}, "option '--frame-rate' takes a whole number from 1 to 1000, not '30.5'"},
        {{"--frame-rate", "-5"}, "option '--frame-rate' takes a whole number from 1 to 1000, not '-5'"},
        {{"--frame-rate="}, "option '--frame-rate' takes a whole number from 1 to 1000, not ''"},
        {{"--on-battery", "halt"}, "option '--on-battery' takes slower, pause or same, not 'halt'"},
        {{"--on-battery", "Pause"}, "option '--on-battery' takes slower, pause or same, not 'Pause'"},
        {{"--window", "--fullscreen"}, "options '--window' and '--fullscreen' exclude each other"},
#ifdef _WIN32  // X windows are not Windows'
        {{"--root"}, "unknown option '--root'"},
        {{"-window-id", "5"}, "unknown option '-window-id'"},
#else
        {{"--window-id"}, "option '--window-id' needs a value"},
        {{"--fullscreen", "-root"}, "options '--fullscreen' and '-root' exclude each other"},
        {{"--window-id", "5", "--window"}, "options '--window-id' and '--window' exclude each other"},
        {{"--fullscreen", "-window-id", "5"}, "options '--fullscreen' and '-window-id' exclude each other"},
        {{"--root", "--window-id", "5", "--fullscreen"},
         "options '--window-id' and '--fullscreen' exclude each other"},
        {{"--window", "--root", "--window-id", "5"}, "options '--window' and '--root' exclude each other"},
        {{"--window-id", "5", "--window-id", "6"}, "option '--window-id' is given twice"},
        {{"-window-id", "5", "--root", "--window-id=5"}, "option '--window-id' is given twice"},
        {{"-visual"}, "option '--visual' needs a value"},
        {{"-install=1"}, "option '--install' takes no value"},
#endif
        {{"-fps=1"}, "option '--fps' takes no value"},
        {{"-f"}, "unknown option '-f'"},
        {{"-fpsx"}, "unknown option '-fpsx'"},
    };
    for (const Fails &c : cases) {
        // Reads the first argument without looking at the size, so a row added here needs at least
        // one; the empty line belongs among those that run.
        SCOPED_TRACE(*c.arguments.begin() ? *c.arguments.begin() : "");
        const CommandLine commandLine = parse(c.arguments);
        EXPECT_EQ(commandLine.action, Action::error);
        EXPECT_EQ(commandLine.error, c.error);
        EXPECT_EQ(commandLine.error.find('\n'), std::string::npos);
    }
}

// Both dash forms of --fps must set showRate. The value of -visual is not judged: "default",
// "best" and "0x21" all pass, but one has to be there, as the failing lines show.
TEST(CommandLine, XScreenSaversOwnOptionsAreTakenTheFrameRateShownTheRestChangingNothing)
{
    const struct {
        std::initializer_list<const char *> arguments;
        bool showRate;
    } cases[] = {
        {{}, false},
        {{"--fps"}, true},
        {{"-fps", "--window"}, true},
#ifndef _WIN32
        // A line as xscreensaver writes it when "Show frame rate" is ticked.
        {{"-root", "-fps", "-install", "-visual", "default"}, true},
        {{"--root", "--install", "--visual=best"}, false},
        {{"-visual", "0x21", "-window-id", "77"}, false},
#endif
    };
    for (const auto &c : cases) {
        const CommandLine commandLine = parse(c.arguments);
        EXPECT_EQ(commandLine.action, Action::run) << commandLine.error;
        EXPECT_EQ(commandLine.showRate, c.showRate) << commandLine.error;
        // -install and -visual change nothing else: the line reads as it would without them.
        EXPECT_EQ(commandLine.start.layout, kAnyLayout);
        EXPECT_TRUE(commandLine.start.mirror);
    }
#ifndef _WIN32
    // Places -root between the two ignored options. -visual has to swallow "default" as its value;
    // left over, that word would be refused as an unexpected argument. The light way of drawing
    // comes from -root, not from the other two.
    const CommandLine rooted = parse({"-install", "-root", "-visual", "default"});
    EXPECT_EQ(rooted.place, Place::root);
    EXPECT_TRUE(rooted.start.light);
#else
    // No X here: nothing to take them for.
    EXPECT_EQ(parse({"-install"}).error, "unknown option '-install'");
#endif

    // The usage text is searched with the padding included: two spaces, the option, then blanks up
    // to column 20, where the description starts. A change to the wording, the column or the place
    // where a line wraps therefore fails here.
    for (const Program *program : {&discsProgram, &cloudsProgram}) {
        const std::string text = usage(*program);
        EXPECT_NE(text.find("  --fps             show the frames per second in the lower left corner\n"),
                  std::string::npos);
#ifndef _WIN32
        EXPECT_NE(text.find("  --install         taken as xscreensaver's display modes take it; changes\n"
                            "                    nothing"),
                  std::string::npos);
        EXPECT_NE(text.find("  --visual VISUAL   taken as xscreensaver's display modes take it; changes\n"
                            "                    nothing"),
                  std::string::npos);
#endif
    }
}

// Calls parseWindowId directly as well as through the option, so that the reading of numbers is
// tested on Windows too, where --window-id is an unknown option.
TEST(CommandLine, AWindowIdIsDecimalOrHexAboveZeroWithinThirtyTwoBits)
{
    // The C library's strtoul would take the leading blank and the signs, so these have to be
    // refused separately. 0x100000000 and 4294967296 are the same number, 2 to the power 32, one
    // above the largest id; the last has 23 digits and overflows even 64 bits.
    const char *const bad[] = {"", "zz", "0", "0x0", "0x", "-5", " 5", "+5", "5 ", "12abc",
                               "0x100000000", "4294967296", "99999999999999999999999"};
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        // None of the texts means 7, so an id still at 7 shows that a failed read wrote nothing.
        unsigned long id = 7;
        EXPECT_FALSE(parseWindowId(text, id));
        EXPECT_EQ(id, 7u);  // left alone
#ifndef _WIN32
        const CommandLine commandLine = parse({"--window-id", text});
        EXPECT_EQ(commandLine.action, Action::error);
        EXPECT_EQ(commandLine.error, std::string("option '--window-id' takes an X window id "
                                                 "(decimal or 0x-hex), not '") + text + "'");
#endif
    }
    // 0x1e00007 and 31457287 are one id in two spellings, and 4294967295 is the highest that is
    // accepted.
    unsigned long id = 0;
    EXPECT_TRUE(parseWindowId("0x1e00007", id));
    EXPECT_EQ(id, 0x1e00007u);
    EXPECT_TRUE(parseWindowId("31457287", id));
    EXPECT_EQ(id, 31457287u);
    EXPECT_TRUE(parseWindowId("4294967295", id));
    EXPECT_EQ(id, 4294967295u);
}

// Two flags tell three situations apart: both clear is the exact way, light alone is the light way
// asked for, and both set leaves the choice to cost with light as the way to fall back on. Naming
// a way clears wayByCost even for another program's window, so "--root --light" differs from
// "--root" in that flag alone. Repeating the same way is allowed.
TEST(CommandLine, LightAndExactChooseTheWayOfDrawingOnceEach)
{
    // Without either, the program's own window draws the exact way, and another program's
    // window (a screen saver's) or a layer the way that costs less, the light way where
    // neither does.
    const struct {
        std::initializer_list<const char *> arguments;
        bool light;
        bool byCost;
    } cases[] = {
        {{}, false, false},
        {{"--window"}, false, false},
        {{"--fullscreen"}, false, false},
        {{"--light"}, true, false},
        {{"--exact", "--fullscreen"}, false, false},
        {{"--light", "--layout", "2", "--light"}, true, false},
#ifndef _WIN32
        {{"--root"}, true, true},
        {{"--window-id", "77"}, true, true},
        {{"--root", "--exact"}, false, false},
        {{"--root", "--light"}, true, false},
        {{"--exact", "--window-id", "77"}, false, false},
        {{"--layer", "overlay"}, true, true},
        {{"--layer", "background", "--exact"}, false, false},
#endif
    };
    for (const auto &c : cases) {
        const CommandLine commandLine = parse(c.arguments);
        EXPECT_EQ(commandLine.action, Action::run) << commandLine.error;
        EXPECT_EQ(commandLine.start.light, c.light) << static_cast<int>(commandLine.place);
        EXPECT_EQ(commandLine.start.wayByCost, c.byCost) << static_cast<int>(commandLine.place);
    }
    // The message names --light first in either order, unlike a conflict between places, which
    // names the options in the order they were given.
    for (auto arguments : {std::initializer_list<const char *>{"--light", "--exact"},
                           std::initializer_list<const char *>{"--exact", "--window", "--light"}}) {
        const CommandLine both = parse(arguments);
        EXPECT_EQ(both.action, Action::error);
        EXPECT_EQ(both.error, "options '--light' and '--exact' exclude each other");
    }
    EXPECT_NE(usage(cloudsProgram).find("  --exact           draw the scene again for every wedge"),
              std::string::npos);
}

// For a program without the toggle, --glow must be as unknown as a misspelt option, and the usage
// must not mention it. The options that both programs share go on working there.
TEST(CommandLine, OnlyAProgramWithTheGlowToggleTakesGlowAndSaysSoInItsUsage)
{
    EXPECT_TRUE(parse({"--glow"}).start.glow);
    const CommandLine clouds = parse({"--glow"}, cloudsProgram);
    EXPECT_EQ(clouds.action, Action::error);
    EXPECT_EQ(clouds.error, "unknown option '--glow'");
    EXPECT_EQ(parse({"--window", "--layout=2", "--no-mirror"}, cloudsProgram).action, Action::run);

    for (const Program *program : {&discsProgram, &cloudsProgram}) {
        SCOPED_TRACE(program->name);
        const std::string text = usage(*program);
        // With a start position of 0, rfind can match only at the very beginning, so this asks
        // whether the text starts with the line and does not search the rest.
        EXPECT_EQ(text.rfind(std::string("Usage: ") + program->name + " [OPTION]...\n", 0), 0u);
        // Compares two truths, so it fails both when the line is missing from a program that has
        // the toggle and when it appears for one that has not.
        EXPECT_EQ(text.find("  --glow            start with the glow on\n") != std::string::npos,
                  program->hasGlowToggle);
        EXPECT_EQ(text.find(" S glow,") != std::string::npos, program->hasGlowToggle);
        // Every description starts in the same column, the second line of one too.
        EXPECT_NE(text.find("  --layout N        start with mirror layout N"), std::string::npos);
#ifndef _WIN32
        EXPECT_NE(text.find("  --window-id ID    draw into the X window ID"), std::string::npos);
        EXPECT_NE(text.find("the root\n                    window without it,"), std::string::npos);
#endif
    }
}

#ifndef _WIN32  // the Wayland desktop's layers
// --output may stand before --layer, so whether its layer is there can be judged only once the
// whole line has been read. An output left out comes back as an empty string, which is why an
// empty name given on the line is refused.
TEST(CommandLine, ALayerIsOneOfFourAndAnOutputIsNamedOnlyWithIt)
{
    const struct {
        std::initializer_list<const char *> arguments;
        Layer layer;
        const char *output;
    } runs[] = {
        {{"--layer", "background"}, Layer::background, ""},
        {{"--layer=bottom"}, Layer::bottom, ""},
        {{"--layer", "top", "--output", "HEADLESS-2"}, Layer::top, "HEADLESS-2"},
        {{"--output=DP-1", "--layer", "overlay", "--layout", "3"}, Layer::overlay, "DP-1"},
    };
    for (const auto &c : runs) {
        SCOPED_TRACE(*c.arguments.begin());
        const CommandLine commandLine = parse(c.arguments);
        // ASSERT ends the whole test here, where the other loops go on: the place, layer and
        // output of a line that did not run say nothing.
        ASSERT_EQ(commandLine.action, Action::run) << commandLine.error;
        EXPECT_EQ(commandLine.place, Place::layer);
        EXPECT_EQ(commandLine.layer, c.layer);
        EXPECT_EQ(commandLine.output, c.output);
    }
    const struct {
        std::initializer_list<const char *> arguments;
        const char *error;
    } fails[] = {
        {{"--layer", "wallpaper"}, "option '--layer' takes background, bottom, top or overlay, not 'wallpaper'"},
        {{"--layer", "Overlay"}, "option '--layer' takes background, bottom, top or overlay, not 'Overlay'"},
        {{"--layer"}, "option '--layer' needs a value"},
        {{"--output", "DP-1"}, "option '--output' needs '--layer'"},
        {{"--output", "DP-1", "--window"}, "option '--output' needs '--layer'"},
        {{"--layer", "top", "--output="}, "option '--output' takes the name of an output, not ''"},
        {{"--layer", "top", "--output", "A", "--output", "B"}, "option '--output' is given twice"},
        {{"--layer", "top", "--fullscreen"}, "options '--layer' and '--fullscreen' exclude each other"},
        {{"--root", "--layer", "top"}, "options '--root' and '--layer' exclude each other"},
    };
    for (const auto &c : fails) {
        SCOPED_TRACE(c.error);
        const CommandLine commandLine = parse(c.arguments);
        EXPECT_EQ(commandLine.action, Action::error);
        EXPECT_EQ(commandLine.error, c.error);
    }
}

// The name from the command line wins over the locker's, and an empty result means no particular
// output. A locker name that is set but empty must count as unset. It is passed in as an argument,
// so the rows need not touch the environment of the test process.
TEST(CommandLine, TheOutputDrawnOnIsTheLinesThenTheLockersThenEveryOne)
{
    const struct {
        std::initializer_list<const char *> arguments;
        const char *lockerOutput;  // SWAYLOCK_PLUGIN_OUTPUT_NAME, null when unset
        const char *wanted;
    } cases[] = {
        {{"--layer", "overlay"}, nullptr, ""},
        {{"--layer", "overlay"}, "", ""},
        {{"--layer", "overlay"}, "HDMI-A-1", "HDMI-A-1"},
        {{"--layer", "overlay", "--output", "DP-2"}, "HDMI-A-1", "DP-2"},
        {{"--layer", "background", "--output", "DP-2"}, nullptr, "DP-2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(wantedOutput(parse(c.arguments), c.lockerOutput), c.wanted);
    }
}
#endif

} // namespace
