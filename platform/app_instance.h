// The instance handle the program was started with (WinMain sets it); resource look-ups name
// the module by it. Here so that the images reach it without the shell.
#pragma once

#include "platform/win32_types.h"

extern HINSTANCE appInstance;
