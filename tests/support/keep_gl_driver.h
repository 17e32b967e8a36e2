// A dlclose that leaves Mesa's drivers loaded, for a library that is loaded ahead of the
// others (LD_PRELOAD): Mesa unloads its driver as a display closes, and LeakSanitizer, which
// looks at the end of the process, then finds what the driver leaked in no library it can
// name, nor can the suppression file. Pinning the driver once a context exists (pinGLDriver)
// comes too late for a program that ends before its first frame. Include in one file only.
#pragma once

#include "support/pin_gl_driver.h"

#include <dlfcn.h>
#include <link.h>

extern "C" int dlclose(void *handle)
{
    static const auto realClose = reinterpret_cast<int (*)(void *)>(dlsym(RTLD_NEXT, "dlclose"));
    link_map *library = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &library) == 0 && library &&
        isGLDriver(library->l_name))
        return 0;  // stays to the end of the process
    return realClose(handle);
}
