#pragma once
// A module's resource table, as the build generates it from a manifest of files.

#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>

namespace resources {

struct ResourceEntry {
    WORD typeId;               // a standard type (RT_GROUP_ICON is 14), or 0 when the type has a name
    const char16_t* typeName;  // the named type ("PNG"), or null
    WORD id;
    const uint8_t* data;  // null when the file is empty
    DWORD size;
};

struct ResourceModule {
    static constexpr uint32_t liveTag = 0x52534D30;
    uint32_t tag;
    const ResourceEntry* entries;
    size_t count;

    HINSTANCE Handle() const { return reinterpret_cast<HINSTANCE>(const_cast<ResourceModule*>(this)); }
    // The module behind a handle; null for null or a handle that is not a module.
    static const ResourceModule* FromHandle(HMODULE module);
    // The entry with this name and type, or null.
    const ResourceEntry* Find(LPCWSTR name, LPCWSTR type) const;
};

}  // namespace resources
