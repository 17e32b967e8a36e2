// The calendar clock, with the tests' way of fixing it.
#include "platform/crt_time.h"

namespace crt {
namespace {

const std::time_t *fakeTime = nullptr;

} // namespace

std::time_t time(std::time_t *out)
{
    const std::time_t now = fakeTime ? *fakeTime : std::time(nullptr);
    if (out)
        *out = now;
    return now;
}

void installFakeTime(const std::time_t *fake)
{
    fakeTime = fake;
}

} // namespace crt
