// Resource look-up over the table the build embeds in each program.
#include "platform/resources.h"

#include <strings.h>

#include <string>

namespace {

const EmbeddedResource *replacement = nullptr;
int replacementCount = 0;

} // namespace

void replaceResourceTable(const EmbeddedResource *table, int count)
{
    replacement = table;
    replacementCount = table ? count : 0;
}

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type)
{
    if (!name || !type || !IS_INTRESOURCE(type))
        return nullptr;  // the programs give their resource types by number
    const std::string wanted = IS_INTRESOURCE(name)
        ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name))
        : std::string(name);
    const int typeNumber = static_cast<int>(reinterpret_cast<std::uintptr_t>(type));
    const EmbeddedResource *table = replacement ? replacement : embeddedResources;
    const int count = replacement ? replacementCount : embeddedResourceCount;
    for (int i = 0; i < count; ++i) {
        const EmbeddedResource &entry = table[i];
        if (entry.type == typeNumber && strcasecmp(entry.name, wanted.c_str()) == 0)
            return &entry;
    }
    return nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    return resource ? resource->size : 0;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    return resource;
}

LPVOID LockResource(HGLOBAL data)
{
    // The bytes are constant; Win32 hands them out through a plain pointer all the same.
    return data ? const_cast<unsigned char *>(data->data) : nullptr;
}
