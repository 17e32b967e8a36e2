// The instance handle the program was started with; resource look-ups name the module by it.
#pragma once

#include "platform/win32_types.h"

extern HINSTANCE appInstance;
