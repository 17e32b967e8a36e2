// The screen saver's command line in the spellings Windows and its callers use, and the one
// line naming what is wrong with a line no saver takes.
#include "shell/saver_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Mode = SaverLine::Mode;

// Runs tables of command lines through parseSaverLine, one table for lines it accepts and one for
// lines it refuses. This helper puts a program name in front, as in a real argv, so the tables
// list only what follows it. Accepted lines are checked for mode and window, refused ones for
// Mode::error and the exact message. The array passed has no null entry after the last argument,
// so the parser must go by the count.
SaverLine parse(std::initializer_list<const char *> arguments)
{
    std::vector<const char *> argv{"discs.scr"};
    argv.insert(argv.end(), arguments);
    return parseSaverLine(static_cast<int>(argv.size()), argv.data());
}

// A window of 0 stands for a line that gave no handle. The argument list is only a view of an
// array that lives as long as the table, so a copy must not outlive the table.
struct Spelling {
    std::initializer_list<const char *> arguments;
    Mode mode;
    unsigned long window;
};

TEST(SaverLine, EverySpellingOfEachLetterGivesItsModeAndHandle)
{
    // The handle may be a separate argument, follow a colon or be joined to the letter. An empty
    // line means settings, and so does "/c:" with nothing after the colon. 4294967295 is the
    // largest handle accepted, the top of 32 bits.
    const Spelling cases[] = {
        {{}, Mode::settings, 0},
        {{"/s"}, Mode::fullScreen, 0},
        {{"/S"}, Mode::fullScreen, 0},
        {{"-s"}, Mode::fullScreen, 0},
        {{"-S"}, Mode::fullScreen, 0},
        {{"/p", "1234"}, Mode::preview, 1234},
        {{"/P", "1234"}, Mode::preview, 1234},
        {{"-p", "66002"}, Mode::preview, 66002},
        {{"/p:1234"}, Mode::preview, 1234},
        {{"/p1234"}, Mode::preview, 1234},
        {{"/p", "4294967295"}, Mode::preview, 4294967295u},
        {{"/c"}, Mode::settings, 0},
        {{"/C"}, Mode::settings, 0},
        {{"-c"}, Mode::settings, 0},
        {{"/c:"}, Mode::settings, 0},
        {{"/c:3344"}, Mode::settings, 3344},
        {{"/C:3344"}, Mode::settings, 3344},
        {{"/c", "3344"}, Mode::settings, 3344},
        {{"/c3344"}, Mode::settings, 3344},
        {{"/a"}, Mode::password, 0},
        {{"/a", "77"}, Mode::password, 77},
        {{"/A:77"}, Mode::password, 77},
    };
    for (const Spelling &c : cases) {
        std::string line;
        for (const char *argument : c.arguments)
            line += std::string(argument) + " ";
        SCOPED_TRACE(line);
        const SaverLine saver = parse(c.arguments);
        EXPECT_EQ(saver.mode, c.mode) << saver.error;
        EXPECT_EQ(saver.window, c.window);
    }
}

struct Wrong {
    std::initializer_list<const char *> arguments;
    const char *error;
};

TEST(SaverLine, LinesNoSaverTakesNameWhatIsWrongInOneLine)
{
    // Each message quotes the argument at fault, which may be the handle and not the switch.
    // Handles are plain decimal digits from 1 to 4294967295, so signs, hex, trailing letters and
    // 4294967296 are refused. In "/c:5 6" the handle is already given, so the 6 is one argument
    // too many.
    const Wrong cases[] = {
        {{"/x"}, "unknown argument '/x'"},
        {{"/"}, "unknown argument '/'"},
        {{"s"}, "unknown argument 's'"},
        {{"--window"}, "unknown argument '--window'"},
        {{"/p"}, "'/p' needs a window handle"},
        {{"/p:"}, "'/p:' needs a window handle"},
        {{"/p", "0"}, "'0' is not a window handle"},
        {{"/p", "-5"}, "'-5' is not a window handle"},
        {{"/p", "+5"}, "'+5' is not a window handle"},
        {{"/p", "0x1e"}, "'0x1e' is not a window handle"},
        {{"/p", "12ab"}, "'12ab' is not a window handle"},
        {{"/p", "4294967296"}, "'4294967296' is not a window handle"},
        {{"/p", "99999999999999999999"}, "'99999999999999999999' is not a window handle"},
        {{"/c:abc"}, "'abc' is not a window handle"},
        {{"/s:5"}, "'/s:5' takes no window handle"},
        {{"/s", "5"}, "unexpected argument '5'"},
        {{"/p", "5", "6"}, "unexpected argument '6'"},
        {{"/c:5", "6"}, "unexpected argument '6'"},
    };
    for (const Wrong &c : cases) {
        // Reads the first argument unchecked, so no entry in this table may have an empty list.
        SCOPED_TRACE(*c.arguments.begin());
        const SaverLine saver = parse(c.arguments);
        EXPECT_EQ(saver.mode, Mode::error);
        EXPECT_EQ(saver.error, c.error);
    }
}

} // namespace
