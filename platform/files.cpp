#include "files.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "last_error.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// ".<file name>.XXXXXX" in the file's folder: hidden where a leading dot hides, and a name of
// its own for every writer.
std::string nameBeside(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, start) + "." + path.substr(start) + ".XXXXXX";
}

} // namespace

std::FILE *createFileBeside(const std::string &path, std::string &name, std::string &why)
{
    name = nameBeside(path);
#ifdef _WIN32
    if (_mktemp_s(&name[0], name.size() + 1) != 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    const int fd = _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    const int fd = mkstemp(&name[0]);
    if (fd >= 0) {
        // mkstemp makes a file for its owner alone; ours is a file like any other the user makes.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
#endif
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
#ifdef _WIN32
    std::FILE *file = _fdopen(fd, "wb");
#else
    std::FILE *file = fdopen(fd, "wb");
#endif
    if (!file) {
        why = std::strerror(errno);
#ifdef _WIN32
        _close(fd);
#else
        close(fd);
#endif
        std::remove(name.c_str());
    }
    return file;
}

bool replaceFile(const std::string &from, const std::string &to, std::string &why)
{
#ifdef _WIN32
    // The C runtime's rename does not replace a file; the system's move does, in one step.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    why = lastErrorText();
#else
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    why = std::strerror(errno);
#endif
    return false;
}
