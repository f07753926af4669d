#include "platform/resources/HGlobalStream.h"

#include "platform/resources/GlobalMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace resources {

HGlobalStream::~HGlobalStream()
{
    if (deleteOnRelease)
        GlobalFree(block);
}

ULONG HGlobalStream::AddRef()
{
    return ++references;
}

ULONG HGlobalStream::Release()
{
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT HGlobalStream::Read(void* out, ULONG count, ULONG* read)
{
    if (out == nullptr && count > 0)
        return E_INVALIDARG;
    // The block is read where it is at each call: its owner may free it only
    // after the last reference to the stream has gone.
    const size_t size = GlobalSize(block);
    const size_t n = position < size ? std::min<size_t>(count, size - position) : 0;
    if (n > 0) {
        std::memcpy(out, static_cast<const uint8_t*>(GlobalLock(block)) + position, n);
        GlobalUnlock(block);
    }
    position += n;
    if (read != nullptr)
        *read = static_cast<ULONG>(n);
    return n == count ? S_OK : S_FALSE;
}

}  // namespace resources

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM* stream)
{
    if (stream == nullptr)
        return E_INVALIDARG;
    *stream = nullptr;
    // Streams that grow a block of their own are not offered: only an existing block is read.
    if (resources::GlobalBlock::FromHandle(block) == nullptr)
        return E_INVALIDARG;
    auto* made = new (std::nothrow) resources::HGlobalStream(block, deleteOnRelease != FALSE);
    if (made == nullptr)
        return E_OUTOFMEMORY;
    *stream = made;
    return S_OK;
}
