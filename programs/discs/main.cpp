// The discs program: the shared shell, run with discs's choices.
#include "programs/programs.h"
#include "shell/shell.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return runShell(discsProgram, instance);
}
