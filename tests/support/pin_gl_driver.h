// Keeps the OpenGL driver Mesa loaded for the current context in memory after the display
// closes, so that LeakSanitizer, which looks at the end of the process, can still name the
// driver as the owner of what it leaks (and the suppression file can name it in turn).
#pragma once

#ifdef _WIN32
inline void pinGLDriver()
{
    // No LeakSanitizer there: nothing to keep.
}
#else

#include <dlfcn.h>
#include <link.h>

#include <string>

// Whether a library of that file name is one of Mesa's drivers.
inline bool isGLDriver(const char *name)
{
    const std::string file = name ? name : "";
    return file.size() > 7 && file.compare(file.size() - 7, 7, "_dri.so") == 0;
}

inline void pinGLDriver()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            if (isGLDriver(info->dlpi_name))
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

#endif
