/*
 * Holds the process's argument vector, uncopied, for the rest of the program; until keepArguments
 * runs, the count is 0 and programName gives an empty string.
 */
#include "platform/arguments.h"

#include <cstring>

namespace {

int count = 0;
char **values = nullptr;

} // namespace

int argumentCount()
{
    return count;
}

char **argumentValues()
{
    return values;
}

const char *programName()
{
    if (count < 1 || !values[0])
        return "";
    const char *slash = std::strrchr(values[0], '/');
    return slash ? slash + 1 : values[0];
}

void keepArguments(int argumentCount, char **argumentValues)
{
    count = argumentCount;
    values = argumentValues;
}
