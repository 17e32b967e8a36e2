// The process starts here and goes on in WinMain, as a Windows program does.
#include "entry.h"

int main(int, char **argv)
{
    return runProgram(argv[0]);
}
