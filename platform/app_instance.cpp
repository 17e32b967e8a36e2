#include "platform/app_instance.h"

HINSTANCE appInstance = nullptr;  // set by WinMain before anything is loaded
