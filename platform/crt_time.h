// The C runtime's calendar clock, which the stage seeds its random generator from.
// A test can fix it, so that what a stage draws does not depend on the second it was built.
#pragma once

#include <ctime>

namespace crt {

// Seconds since 1970 as the C runtime's time() gives them; also stored in *out when out is
// not null.
std::time_t time(std::time_t *out);

// Test seam: while a fake is installed, time() reports *fake, read at each call, so a test
// moves the clock by changing it. Null puts the real clock back.
void installFakeTime(const std::time_t *fake);

} // namespace crt
