/*
 * Finds numbered resources in a module's table by a linear scan, in which the first entry with the
 * right id and type wins. FromHandle turns a handle back into its table, admitting it by its tag,
 * and Find then compares types either as numbers or as names, ignoring ASCII case.
 */
#include "platform/resources/ResourceModule.h"

#include "platform/win32/resources.h"

namespace resources {

namespace {

char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameName(const char16_t* a, const char16_t* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (Upper(*a) != Upper(*b))
            return false;
    // The loop stops at the first terminator, so the names are equal only if both ended: "PN"
    // against "PNG" compares 0 with G.
    return *a == *b;
}

bool TypeMatches(const ResourceEntry& entry, LPCWSTR type)
{
    if (IS_INTRESOURCE(type))
        return entry.typeName == nullptr && entry.typeId == static_cast<WORD>(reinterpret_cast<uintptr_t>(type));
    return entry.typeName != nullptr && SameName(entry.typeName, type);
}

}  // namespace

const ResourceModule* ResourceModule::FromHandle(HMODULE module)
{
    const auto* table = reinterpret_cast<const ResourceModule*>(module);
    return table != nullptr && table->tag == liveTag ? table : nullptr;
}

const ResourceEntry* ResourceModule::Find(LPCWSTR name, LPCWSTR type) const
{
    // The tables hold numbered resources only: a named one is never there.
    if (name == nullptr || type == nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    const auto id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    for (size_t i = 0; i < count; ++i)
        if (entries[i].id == id && TypeMatches(entries[i], type))
            return &entries[i];
    return nullptr;
}

}  // namespace resources
