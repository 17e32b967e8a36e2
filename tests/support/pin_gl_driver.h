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

inline void pinGLDriver()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "_dri.so") == 0)
                dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

#endif
