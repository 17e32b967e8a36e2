// The program's arguments, its name first, as the C runtime split them: Windows keeps them
// for every program; on Linux the entry keeps them from main.
#pragma once

#ifdef _WIN32
#include <stdlib.h>

inline int argumentCount() { return __argc; }
inline char **argumentValues() { return __argv; }
#else
int argumentCount();
char **argumentValues();
void keepArguments(int count, char **values);
// The name the program was started by, without its folder: what it calls itself in messages.
const char *programName();
#endif
