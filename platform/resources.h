// The program's own resources: byte ranges built into the executable, found by name and type.
#pragma once

#include "platform/win32_types.h"

#ifndef _WIN32  // Windows finds the resources that windres built into the program

#include <cstdint>

// One entry of the program's resource table; the build generates the table from the
// program's resource list (resources/<program>.resources).
struct EmbeddedResource {
    int type;                   // a Win32 resource type number, e.g. 10 for RT_RCDATA
    const char *name;           // a resource named by a number N is "#N", as Win32 has it
    const unsigned char *data;
    DWORD size;                 // bytes
};
extern const EmbeddedResource embeddedResources[];
extern const int embeddedResourceCount;

using HRSRC = const EmbeddedResource *;
using HGLOBAL = const EmbeddedResource *;

// A resource type or name given by number, as Win32 packs it into a name pointer.
inline LPCSTR MAKEINTRESOURCEA(int id)
{
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCSTR name)
{
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}
inline const LPCSTR RT_ICON = MAKEINTRESOURCEA(3);
inline const LPCSTR RT_STRING = MAKEINTRESOURCEA(6);
inline const LPCSTR RT_RCDATA = MAKEINTRESOURCEA(10);
inline const LPCSTR RT_GROUP_ICON = MAKEINTRESOURCEA(14);

// The resource of that type and name, or null. A name is text (letter case does not matter)
// or a number made with MAKEINTRESOURCEA, the same as the text "#N".
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// Its size in bytes; 0 for a null handle.
DWORD SizeofResource(HMODULE module, HRSRC resource);
// A handle to its data; null for a null handle.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// Its first byte, read-only and valid for the life of the process; null for a null handle.
LPVOID LockResource(HGLOBAL data);

// Test seam: while set, the look-ups search this table of count entries instead of the
// program's. Null gives the program's back.
void replaceResourceTable(const EmbeddedResource *table, int count);

#endif
