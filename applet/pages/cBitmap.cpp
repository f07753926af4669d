/*
 * Turns an embedded PNG into a GDI bitmap handle and records its size. The resource's bytes are
 * copied into a global memory block, a stream over that block feeds GDI+, and GetHBITMAP yields
 * the handle. Loading releases the previous picture first, so a failed load leaves the object
 * empty.
 */
#include "applet/pages/cBitmap.h"

#include <cstring>
#include <new>

namespace {

constexpr WORD backgroundId = 147;

}  // namespace

cBitmap::~cBitmap()
{
    Release();
}

HRESULT cBitmap::LoadFromResource(HINSTANCE instance)
{
    Release();
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(backgroundId), u"PNG");
    if (resource == nullptr)
        return E_FAIL;
    const DWORD size = SizeofResource(instance, resource);
    if (size == 0)
        return E_FAIL;
    const void* bytes = LockResource(LoadResource(instance, resource));
    if (bytes == nullptr)
        return E_FAIL;

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, size);
    if (block == nullptr)
        return E_FAIL;
    void* copy = GlobalLock(block);
    if (copy == nullptr) {
        GlobalFree(block);
        return E_FAIL;
    }
    std::memcpy(copy, bytes, size);

    IStream* stream = nullptr;
    // FALSE leaves the block ours when the stream goes, so each exit from here on frees it.
    const HRESULT created = CreateStreamOnHGlobal(block, FALSE, &stream);
    if (FAILED(created)) {
        GlobalFree(block);
        return created;
    }
    m_pBitmap = new (std::nothrow) Gdiplus::Bitmap(stream, FALSE);
    stream->Release();
    if (m_pBitmap == nullptr) {
        GlobalFree(block);
        return E_FAIL;
    }

    // Transparent black under the picture: the opaque background covers it anyway.
    HBITMAP bitmap = nullptr;
    // A failed decode shows up here, since the constructor returns no status; on success the new
    // handle is ours to delete.
    if (m_pBitmap->GetHBITMAP(Gdiplus::Color(0), &bitmap) != Gdiplus::Ok) {
        delete m_pBitmap;
        m_pBitmap = nullptr;
        GlobalFree(block);
        return E_FAIL;
    }
    BITMAP record{};
    GetObjectW(bitmap, sizeof record, &record);
    m_width = record.bmWidth;
    m_height = record.bmHeight;
    m_hBitmap = bitmap;
    GlobalFree(block);
    return S_OK;
}

void cBitmap::Release()
{
    m_width = 0;
    m_height = 0;
    delete m_pBitmap;
    m_pBitmap = nullptr;
    if (m_hBitmap != nullptr) {
        DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
}
