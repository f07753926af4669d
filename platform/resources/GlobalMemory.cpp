/*
 * An HGLOBAL here is the address of a GlobalBlock, and each call that takes one turns it back into
 * a block through FromHandle first. The lock count is bookkeeping only: it neither moves the bytes
 * nor holds back GlobalFree.
 */
#include "platform/resources/GlobalMemory.h"

#include "platform/win32/resources.h"

#include <new>

using resources::GlobalBlock;

GlobalBlock* GlobalBlock::FromHandle(HGLOBAL handle)
{
    auto* block = static_cast<GlobalBlock*>(handle);
    // A handle that is not null is dereferenced to read its tag, so it must point to readable
    // memory.
    return block != nullptr && block->tag == liveTag ? block : nullptr;
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    auto* block = new (std::nothrow) GlobalBlock;
    if (block == nullptr)
        return nullptr;
    // One byte at least, so that a block of size 0 still has an address to lock.
    block->bytes.reset((flags & GMEM_ZEROINIT) != 0 ? new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes]()
                                                    : new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes]);
    if (!block->bytes) {
        delete block;
        return nullptr;
    }
    // The size asked for is kept, so GlobalSize answers 0 for an empty block although it holds one
    // byte.
    block->size = bytes;
    return block;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    GlobalBlock* block = GlobalBlock::FromHandle(handle);
    if (block == nullptr)
        return nullptr;
    ++block->locks;
    return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    GlobalBlock* block = GlobalBlock::FromHandle(handle);
    if (block == nullptr || block->locks == 0)
        return FALSE;
    // TRUE means still locked: after two locks the first unlock returns TRUE, the second FALSE.
    return --block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    GlobalBlock* block = GlobalBlock::FromHandle(handle);
    return block != nullptr ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    GlobalBlock* block = GlobalBlock::FromHandle(handle);
    if (block == nullptr)
        return handle;
    block->tag = 0;
    delete block;
    return nullptr;
}
