// Why the last platform call that failed did so, in words for the standard error stream: the
// reason the layer, SDL or the OpenGL driver gave on Linux; the system's message for
// GetLastError() on Windows. Empty when nothing was said.
#pragma once

#include <string>

std::string lastErrorText();

// Keeps the reason of the last failure across calls that may give reasons of their own (a
// box shown before the failure is reported): it is the last one again when this goes.
class LastErrorKept {
public:
    LastErrorKept();
    ~LastErrorKept();
    LastErrorKept(const LastErrorKept &) = delete;
    LastErrorKept &operator=(const LastErrorKept &) = delete;

private:
#ifdef _WIN32
    unsigned long code;
#else
    std::string text;
#endif
};
