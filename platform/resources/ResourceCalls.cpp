// FindResourceW and its companions over the generated tables, and the icon loaders.

#include "platform/win32.h"

#include "platform/resources/IconFile.h"
#include "platform/resources/ResourceModule.h"

#include <map>
#include <mutex>
#include <string>
#include <tuple>

using resources::ResourceEntry;
using resources::ResourceModule;

namespace {

// An HRSRC is the address of a table entry behind an opaque type, as FindResourceW makes it, so
// only its results may be passed here.
const ResourceEntry* Entry(HRSRC resource)
{
    return reinterpret_cast<const ResourceEntry*>(resource);
}

gdi::Icon* LoadIcon(const ResourceEntry& entry, int width, int height, bool shared)
{
    std::string error;
    // release() hands the raw pointer on: the caller owns an unshared icon, and the map in
    // SharedIcon keeps a shared one.
    return resources::IconFile::Load(entry.data, entry.size, width, height, shared, error).release();
}

// Shared icons are made once per resource and size, and outlive every caller.
gdi::Icon* SharedIcon(const ResourceEntry& entry, int width, int height)
{
    static std::mutex lock;
    // The map is never deleted, so its icons stay usable while other statics are destroyed at
    // exit.
    static auto& icons = *new std::map<std::tuple<const ResourceEntry*, int, int>, gdi::Icon*>;
    std::lock_guard<std::mutex> guard(lock);
    gdi::Icon*& icon = icons[{&entry, width, height}];
    // A new key starts as null and a failed load leaves it null, so the next call for it tries
    // again.
    if (icon == nullptr)
        icon = LoadIcon(entry, width, height, true);
    return icon;
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    const ResourceModule* table = ResourceModule::FromHandle(module);
    if (table == nullptr)
        return nullptr;
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(table->Find(name, type)));
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    return resource != nullptr ? Entry(resource)->size : 0;
}

// The loaded resource is the entry itself: its bytes live in the program for good.
HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    return resource;
}

LPVOID LockResource(HGLOBAL resource)
{
    if (resource == nullptr)
        return nullptr;
    // An entry whose file is empty has null data, so null here need not mean a null handle.
    return const_cast<uint8_t*>(static_cast<const ResourceEntry*>(resource)->data);
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags)
{
    if (type != IMAGE_ICON || width < 0 || height < 0)
        return nullptr;
    const ResourceModule* table = ResourceModule::FromHandle(instance);
    const ResourceEntry* entry = table != nullptr ? table->Find(name, RT_GROUP_ICON) : nullptr;
    if (entry == nullptr)
        return nullptr;
    // Each side is defaulted by itself: 0 by 48 becomes DEFAULT_ICON_SIZE by 48. This comes before
    // the cache lookup, so with the flag 0 and the default size share one icon; without it a 0
    // goes on to the loader.
    if ((flags & LR_DEFAULTSIZE) != 0) {
        width = width == 0 ? DEFAULT_ICON_SIZE : width;
        height = height == 0 ? DEFAULT_ICON_SIZE : height;
    }
    gdi::Icon* icon =
        (flags & LR_SHARED) != 0 ? SharedIcon(*entry, width, height) : LoadIcon(*entry, width, height, false);
    return icon != nullptr ? icon->Handle() : nullptr;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
