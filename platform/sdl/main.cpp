// The process starts here and goes on in WinMain, as a Windows program does.
#include "platform/sdl/entry.h"

int main(int argc, char **argv)
{
    return runProgram(argc, argv);
}
