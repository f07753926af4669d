/*
 * Provides zeroed shared memory and keeps a registry of live mappings and views. Create registers
 * a mapping and its destructor removes it, while Map and Unmap count views by address. A view
 * entry holds its own reference to the memory, so it outlasts the mapping object. One lock guards
 * both tables.
 */
#include "platform/kernel/FileMapping.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <set>

namespace pistevo::kernel {

namespace {

constexpr size_t pageBytes = 4096;

// The live mappings, so that a handle is checked before it is used, and the
// views, each holding its mapping's memory.
struct Registry {
    std::mutex lock;
    std::set<const FileMapping*> mappings;
    std::map<const void*, std::pair<FileMapping::Memory, int>> views;
};

Registry& Live()
{
    static Registry registry;
    return registry;
}

}  // namespace

FileMapping* FileMapping::Create(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    // aligned_alloc wants a multiple of the alignment, so 5000 bytes become 8192; Size() still
    // reports 5000.
    const size_t rounded = (bytes + pageBytes - 1) / pageBytes * pageBytes;
    auto* block = static_cast<uint8_t*>(std::aligned_alloc(pageBytes, rounded));
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, rounded);
    Memory memory(block, [](uint8_t* p) { std::free(p); });
    auto* mapping = new (std::nothrow) FileMapping(std::move(memory), bytes);
    if (mapping == nullptr)
        return nullptr;
    std::lock_guard guard(Live().lock);
    Live().mappings.insert(mapping);
    return mapping;
}

FileMapping::FileMapping(Memory memory, size_t size) : memory(std::move(memory)), size(size) {}

FileMapping::~FileMapping()
{
    std::lock_guard guard(Live().lock);
    Live().mappings.erase(this);
}

FileMapping* FileMapping::FromHandle(HANDLE handle)
{
    std::lock_guard guard(Live().lock);
    for (const FileMapping* mapping : Live().mappings) {
        // Handles are KernelObject pointers, so the comparison converts to that base first. The
        // handle is not dereferenced, which lets stale or foreign values be tested.
        if (static_cast<const void*>(static_cast<const KernelObject*>(mapping)) == handle)
            return const_cast<FileMapping*>(mapping);
    }
    return nullptr;
}

void* FileMapping::Map()
{
    std::lock_guard guard(Live().lock);
    // Every view of a mapping starts at the same address; each Map is
    // matched by one Unmap.
    auto& view = Live().views[memory.get()];
    view.first = memory;
    ++view.second;
    return memory.get();
}

bool FileMapping::Unmap(const void* address)
{
    std::lock_guard guard(Live().lock);
    const auto view = Live().views.find(address);
    if (view == Live().views.end())
        return false;
    // Erasing the entry drops its reference, which frees the memory if no mapping or other holder
    // remains.
    if (--view->second.second == 0)
        Live().views.erase(view);
    return true;
}

}  // namespace pistevo::kernel
