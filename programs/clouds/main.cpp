// The clouds program: the shared shell, run with clouds's choices.
#include "programs/programs.h"
#include "shell/shell.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return runShell(cloudsProgram, instance);
}
