// A window of the tests' own for the programs to draw into, which the test destroys when it
// chooses:   x_window [--input-only] WIDTHxHEIGHT
// Prints the window's id (0x-hex) once the server has it. A line "unmap" on stdin unmaps it
// ("unmapped" once the server has done so); any other line destroys it ("destroyed"). It keeps its connection until
// stdin ends: the ids of a client that leaves are given to the next one, which may be the
// program under test, whose own windows would then answer to the id.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    const bool inputOnly = argc == 3 && std::strcmp(argv[1], "--input-only") == 0;
    unsigned width = 0, height = 0;
    if (argc != (inputOnly ? 3 : 2) || std::sscanf(argv[argc - 1], "%ux%u", &width, &height) != 2 ||
        width == 0 || height == 0) {
        std::fprintf(stderr, "usage: x_window [--input-only] WIDTHxHEIGHT\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_window: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    const Window window =
        inputOnly ? XCreateWindow(display, root, 0, 0, width, height, 0, 0, InputOnly, CopyFromParent,
                                  0, &attributes)
                  : XCreateSimpleWindow(display, root, 0, 0, width, height, 0, 0,
                                        BlackPixel(display, DefaultScreen(display)));
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("0x%lx\n", window);
    std::fflush(stdout);

    char line[16];
    while (std::fgets(line, sizeof line, stdin) && std::strcmp(line, "unmap\n") == 0) {
        XUnmapWindow(display, window);
        XSync(display, False);
        std::printf("unmapped\n");
        std::fflush(stdout);
    }
    if (!std::feof(stdin)) {
        XDestroyWindow(display, window);
        XSync(display, False);
        std::printf("destroyed\n");
        std::fflush(stdout);
        while (std::fgets(line, sizeof line, stdin)) {
        }
    }
    XCloseDisplay(display);
    return 0;
}
