// Loaded ahead of every process of the sanitizer run's tests (scripts/test): Mesa's drivers
// stay loaded to the end, where LeakSanitizer looks (support/keep_gl_driver.h).
#include "support/keep_gl_driver.h"
