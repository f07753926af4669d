// The GDI+ part: start-up, and the picture decoded from a stream.

#include "platform/win32.h"

#include "platform/gdi/Pixels.h"
#include "platform/resources/PngDecoder.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace Gdiplus {

namespace {

std::atomic<int> starts{0};

// A stream read to its end; false when it cannot be read.
bool ReadAll(IStream* stream, std::vector<uint8_t>& bytes)
{
    uint8_t chunk[4096];
    for (;;) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
        if (FAILED(hr))
            return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (hr == S_FALSE || got == 0)
            return true;
    }
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void*)
{
    if (token == nullptr || input == nullptr || input->GdiplusVersion != 1)
        return InvalidParameter;
    *token = static_cast<ULONG_PTR>(++starts);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR)
{
    if (starts.load() > 0)
        --starts;
}

Bitmap::Bitmap(IStream* stream, BOOL)
{
    // Colour management is never applied, embedded profile or not: the argument changes nothing.
    if (starts.load() == 0) {
        lastStatus = GdiplusNotInitialized;
        return;
    }
    std::vector<uint8_t> bytes;
    if (stream == nullptr || !ReadAll(stream, bytes)) {
        lastStatus = InvalidParameter;
        return;
    }
    resources::DecodedImage image;
    std::string error;
    if (!resources::PngDecoder::Decode(bytes.data(), bytes.size(), image, error)) {
        lastStatus = UnknownImageFormat;
        return;
    }
    width = image.width;
    height = image.height;
    pixels = std::move(image.pixels);
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* bitmap)
{
    if (bitmap == nullptr)
        return lastStatus = InvalidParameter;
    *bitmap = nullptr;
    if (pixels.empty())
        return lastStatus = lastStatus == Ok ? GenericError : lastStatus;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (made == nullptr)
        return lastStatus = OutOfMemory;
    // The picture over the background, premultiplied: a transparent background
    // leaves the picture's own premultiplied colours.
    const uint32_t under = gdi::Premultiply(background.GetValue());
    auto* out = static_cast<uint32_t*>(bits);  // top-down, and 32-bit rows have no padding
    for (size_t i = 0; i < pixels.size(); ++i)
        out[i] = gdi::BlendOver(gdi::Premultiply(pixels[i]), under);
    *bitmap = made;
    return lastStatus = Ok;
}

}  // namespace Gdiplus
