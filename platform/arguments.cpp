/*
 * Keeps the argument count and array pointer, uncopied; before keepArguments runs, readers get 0
 * and null.
 */
#include "arguments.h"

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

void keepArguments(int argumentCount, char **argumentValues)
{
    count = argumentCount;
    values = argumentValues;
}
