/*
 * Creates and describes 8-bit and 32-bit bitmaps. Both Create overloads check the header with
 * PictureBytes, let Describing build the object and its palette, and then attach pixels, either
 * owned and zeroed or shared with the caller. Rows are padded to four bytes and may be stored in
 * either order, which RowOffset hides. For 8-bit bitmaps, IndexPalette lists the distinct colours
 * that MapColor searches, so it has to run after the palette is filled.
 */
#include "platform/gdi/DibSection.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace gdi {

namespace {

// Larger pictures than this are refused rather than attempted: nothing the
// system draws comes near it, and a hostile header must not make us allocate gigabytes.
constexpr int64_t maxPixelBytes = 64 * 1024 * 1024;

constexpr size_t pixelAlignment = 64;

int StrideOf(int width, int bitCount)
{
    // Rounds a row up to whole 32-bit words: 5 pixels at 8 bits are 40 bits, which take two words,
    // so 8 bytes.
    return ((width * bitCount + 31) / 32) * 4;
}

}  // namespace

uint8_t* DibSection::AllocatePixels(size_t bytes)
{
    // aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes become 128.
    const size_t rounded = (bytes + pixelAlignment - 1) / pixelAlignment * pixelAlignment;
    return static_cast<uint8_t*>(std::aligned_alloc(pixelAlignment, rounded));
}

void DibSection::AlignedFree::operator()(uint8_t* memory) const
{
    std::free(memory);
}

DibSection::DibSection(int width, int height, int bitCount, bool topDown, bool stock)
    : GdiObject(ObjectKind::Bitmap, stock),
      width(width),
      height(height),
      bitCount(bitCount),
      topDown(topDown),
      stride(StrideOf(width, bitCount))
{
}

namespace {

// The picture's size in bytes for an acceptable header; -1 otherwise.
int64_t PictureBytes(const BITMAPINFOHEADER& header)
{
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biCompression != BI_RGB)
        return -1;
    if (header.biBitCount != 8 && header.biBitCount != 32)
        return -1;
    // A negative height means top-down rows. The lowest LONG is refused because it has no positive
    // counterpart, and negating it would overflow.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == std::numeric_limits<LONG>::min())
        return -1;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const int64_t bytes = static_cast<int64_t>(StrideOf(header.biWidth, header.biBitCount)) * height;
    if (header.biWidth > maxPixelBytes || bytes > maxPixelBytes)
        return -1;
    return bytes;
}

}  // namespace

DibSection* DibSection::Create(const BITMAPINFO& info)
{
    const int64_t bytes = PictureBytes(info.bmiHeader);
    if (bytes < 0)
        return nullptr;
    DibSection* dib = Describing(info);
    if (dib == nullptr)
        return nullptr;
    dib->storage.reset(AllocatePixels(static_cast<size_t>(bytes)));
    if (!dib->storage) {
        delete dib;
        return nullptr;
    }
    // A new picture starts with every byte zero: black at 32 bits, palette index 0 at 8 bits.
    std::memset(dib->storage.get(), 0, static_cast<size_t>(bytes));
    dib->pixels = dib->storage.get();
    return dib;
}

DibSection* DibSection::Create(const BITMAPINFO& info, std::shared_ptr<uint8_t[]> memory, size_t memoryBytes,
                               size_t offset)
{
    // The offset is compared with memoryBytes before the subtraction, which is unsigned and would
    // otherwise wrap to a huge size. A multiple of four keeps 32-bit pixels on word boundaries
    // relative to the start of the memory.
    const int64_t bytes = PictureBytes(info.bmiHeader);
    if (bytes < 0 || !memory || offset % 4 != 0 || offset > memoryBytes ||
        static_cast<uint64_t>(bytes) > memoryBytes - offset)
        return nullptr;
    DibSection* dib = Describing(info);
    if (dib == nullptr)
        return nullptr;
    // Take the address before the move, which leaves memory empty. The shared pointer then keeps
    // the pixels alive as long as this bitmap.
    dib->pixels = memory.get() + offset;
    dib->sharedStorage = std::move(memory);
    return dib;
}

// Expects a header PictureBytes has accepted, and leaves the pixels unset for the caller to
// attach.
DibSection* DibSection::Describing(const BITMAPINFO& info)
{
    const BITMAPINFOHEADER& header = info.bmiHeader;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    auto* dib = new (std::nothrow) DibSection(header.biWidth, height, header.biBitCount, header.biHeight < 0, false);
    if (dib == nullptr)
        return nullptr;
    if (dib->bitCount == 8) {
        // The colour table starts right after the header, whatever size the header declares.
        const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(&info) + header.biSize);
        // Zero means a full table in this header, and larger counts are held to the 256 entries an
        // 8-bit index can reach. The caller's table must really hold that many, as they are all
        // copied.
        dib->paletteSize = header.biClrUsed == 0 || header.biClrUsed > 256 ? 256 : static_cast<int>(header.biClrUsed);
        std::memcpy(dib->palette.data(), table, sizeof(RGBQUAD) * dib->paletteSize);
        dib->IndexPalette();
    }
    return dib;
}

DibSection::DibSection(DefaultBitmap) : DibSection(1, 1, 8, true, true)
{
    pixels = defaultPixel;
    paletteSize = 2;
    palette[1] = RGBQUAD{255, 255, 255, 0};
    IndexPalette();
}

// The copy owns its pixels even when this bitmap shares them. Size, depth and row order match, so
// the bytes, padding included, can be copied in one block, and the colour index stays valid
// without a new search.
std::unique_ptr<DibSection> DibSection::Clone() const
{
    std::unique_ptr<DibSection> copy(new (std::nothrow) DibSection(width, height, bitCount, topDown, false));
    if (!copy)
        return nullptr;
    const size_t bytes = static_cast<size_t>(stride) * height;
    copy->storage.reset(AllocatePixels(bytes));
    if (!copy->storage)
        return nullptr;
    copy->pixels = copy->storage.get();
    std::memcpy(copy->pixels, pixels, bytes);
    copy->paletteSize = paletteSize;
    copy->palette = palette;
    copy->distinctIndices = distinctIndices;
    copy->distinctCount = distinctCount;
    return copy;
}

int DibSection::Describe(int size, void* out) const
{
    // A null buffer asks for the size needed; a buffer that is too small gets nothing and returns
    // 0.
    if (out == nullptr)
        return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    BITMAP record{};
    record.bmWidth = width;
    record.bmHeight = height;
    record.bmWidthBytes = stride;
    record.bmPlanes = 1;
    record.bmBitsPixel = static_cast<WORD>(bitCount);
    record.bmBits = pixels;
    std::memcpy(out, &record, sizeof record);
    return sizeof(BITMAP);
}

ptrdiff_t DibSection::RowOffset(int y) const
{
    // Row 0 is always the top of the picture. In a bottom-up bitmap of height 240 it is stored
    // last, at 239 strides.
    return static_cast<ptrdiff_t>(topDown ? y : height - 1 - y) * stride;
}

uint32_t DibSection::MapColor(COLORREF color) const
{
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    // COLORREF has red in its low byte while the pixel has blue there, so RGB(1, 2, 3) becomes
    // 0x00010203. The top byte stays zero.
    if (bitCount == 32)
        return static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16);
    // Distinct colours in order of their first index: the first of equally near
    // ones is the lowest index, as a search of the whole palette would find.
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int k = 0; k < distinctCount; ++k) {
        const int i = distinctIndices[k];
        const int dr = r - palette[i].rgbRed, dg = g - palette[i].rgbGreen, db = b - palette[i].rgbBlue;
        // Squared distance is enough for comparing. Between black and white, grey 128 is 49152
        // from black and 48387 from white, so it maps to white.
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint32_t>(best);
}

// Repeated colours are listed once, under their lowest index, so a 256-entry table with two
// colours costs MapColor two comparisons instead of 256. The reserved byte is not compared.
void DibSection::IndexPalette()
{
    distinctCount = 0;
    for (int i = 0; i < paletteSize; ++i) {
        const RGBQUAD& entry = palette[i];
        bool seen = false;
        for (int k = 0; k < distinctCount && !seen; ++k) {
            const RGBQUAD& other = palette[distinctIndices[k]];
            seen = other.rgbRed == entry.rgbRed && other.rgbGreen == entry.rgbGreen && other.rgbBlue == entry.rgbBlue;
        }
        if (!seen)
            distinctIndices[distinctCount++] = static_cast<uint8_t>(i);
    }
}

COLORREF DibSection::IndexColor(uint8_t index) const
{
    // A pixel may hold an index beyond a short palette; it reads as black.
    if (index >= paletteSize)
        return RGB(0, 0, 0);
    const RGBQUAD& entry = palette[index];
    return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}

}  // namespace gdi
