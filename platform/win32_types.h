// The Win32 scalar types, handles and constants that the programs use, with Win32's names
// and values, so that the shell reads as Win32 code does. Only what the code needs.
#pragma once

#ifdef _WIN32
// Windows has them all, and the calling conventions that go with them.
#include <windows.h>
#else

// Calling conventions matter only to Windows; the code names them as Windows code does.
#define WINAPI
#define CALLBACK

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using LONG_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LPCSTR = const char *;
using LPVOID = void *;

// The module a program runs as; every program here is one module, so the handle only names it.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__ *;
using HMODULE = HINSTANCE;

// Macros, as Win32 has them; libjpeg's headers define the same two the same way.
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

// A 64-bit count as Win32 hands it out; only the whole 64-bit value is used.
struct LARGE_INTEGER {
    LONGLONG QuadPart;
};

#endif
