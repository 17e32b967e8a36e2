#include "platform/files.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/last_error.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sdl/target.h"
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

#ifdef _WIN32
// A new file with the pattern's name (its XXXXXX made unique), made here and now: its
// descriptor, or -1 with errno set.
int openNewFile(std::string &name)
{
    if (_mktemp_s(&name[0], name.size() + 1) != 0)
        return -1;
    return _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

std::FILE *streamOf(int fd) { return _fdopen(fd, "wb"); }
void closeDescriptor(int fd) { _close(fd); }
#else
int openNewFile(std::string &name)
{
    const int fd = mkstemp(&name[0]);
    if (fd >= 0) {
        // mkstemp makes a file for its owner alone; ours is a file like any other the user makes.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

std::FILE *streamOf(int fd) { return fdopen(fd, "wb"); }
void closeDescriptor(int fd) { close(fd); }
#endif

} // namespace

std::FILE *createFileBeside(const std::string &path, std::string &name, std::string &why)
{
    name = nameBeside(path);
    const int fd = openNewFile(name);
    std::FILE *file = fd >= 0 ? streamOf(fd) : nullptr;
    if (!file) {
        why = std::strerror(errno);
        if (fd >= 0) {
            closeDescriptor(fd);
            std::remove(name.c_str());
        }
    }
    return file;
}

bool nameTaken(const std::string &path)
{
#ifdef _WIN32
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
#endif
}

bool placeFile(const std::string &from, const std::string &to, bool &taken, std::string &why)
{
    taken = false;
#ifdef _WIN32
    // Without MOVEFILE_REPLACE_EXISTING the system's move fails where the name is taken.
    if (MoveFileExA(from.c_str(), to.c_str(), 0))
        return true;
    const DWORD error = GetLastError();
    taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    why = lastErrorText();
    return false;
#else
    // A second name for the file, which the system makes only where there is none, and then
    // the first name goes: the file is at its place whole, or not at all.
    if (link(from.c_str(), to.c_str()) == 0) {
        std::remove(from.c_str());
    } else if (errno == EEXIST) {
        taken = true;
        why = std::strerror(errno);
        return false;
    } else {
        // A file system without second names (the browser's, a FAT stick): the name is
        // looked at, then the file moved there; only a writer at that very moment could
        // come between.
        if (nameTaken(to)) {
            taken = true;
            why = std::strerror(EEXIST);
            return false;
        }
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            why = std::strerror(errno);
            return false;
        }
    }
    // In place; where the target hands finished files on (a page's become downloads), once
    // it has.
    return fileFinished(to, why);
#endif
}
