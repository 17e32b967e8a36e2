// Text for the user on the standard output or error stream: the help, the version, a command
// line that cannot run. A Windows program built for the GUI has no console of its own: its
// text goes to the stream it was given when there is one (a file, a pipe, a console), else to
// the console of the program that started it (a command prompt), else into a box with the
// caption (started from Explorer or a shortcut). On Linux the streams are always there.
#pragma once

#include <string>

enum class Stream { output, error };

void writeForUser(Stream stream, const std::string &text, const char *caption);
