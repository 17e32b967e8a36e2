// clouds.scr: the clouds program as a Windows screen saver.
#include "programs/programs.h"
#include "shell/windows/saver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return runSaver(cloudsProgram, instance);
}
