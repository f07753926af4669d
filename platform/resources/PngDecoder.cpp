/*
 * Decodes a PNG held in memory into 32-bit pixels through libpng. Decode creates the libpng
 * structures, ReadHeader settles the output format and size, and ReadRows then fills a pixel
 * buffer allocated from that size. The callbacks share one Reader, which tracks the input position
 * and receives the error text, so it must outlive every libpng call.
 */
#include "platform/resources/PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace resources {

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t offset;
    char error[128];
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // The offset never passes the size, so the subtraction cannot wrap. png_error does not return,
    // so the copy runs only when enough bytes are left.
    if (count > reader->size - reader->offset)
        png_error(png, "the file ends early");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    // A message longer than 127 characters is cut. Decode picks it up after the jump.
    std::snprintf(reader->error, sizeof reader->error, "%s", message);
    png_longjmp(png, 1);
}

// Warnings (a colour profile libpng finds odd, say) change nothing we decode.
void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by jumping back here, so the two functions that call into
// it hold nothing that needs destroying.
bool ReadHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height)
{
    // setjmp gives 0 on the direct call and 1 when OnError jumps, so an error in any call below
    // ends here.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    // Transforms are requested after the header is read and before png_read_update_info, which
    // works them into the row size checked below.
    png_set_expand(png);  // palettes and low bit depths to 8-bit channels, transparency to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Bytes in the order B, G, R, A read as 0xAARRGGBB in a little-endian uint32_t.
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    // Decode spaces the row pointers one uint32_t per pixel, so a row of 100 pixels must take
    // exactly 400 bytes.
    if (png_get_rowbytes(png, info) != *width * 4)
        png_error(png, "unexpected row layout");
    return true;
}

bool ReadRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool PngDecoder::Decode(const uint8_t* data, size_t size, DecodedImage& image, std::string& error)
{
    image = DecodedImage{};
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    // The signature was compared but not consumed: reading starts at 0, and libpng reads those
    // eight bytes again.
    Reader reader{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    png_set_read_fn(png, &reader, ReadBytes);
    png_set_user_limits(png, maxSide, maxSide);
    png_set_benign_errors(png, 1);

    png_uint_32 width = 0, height = 0;
    bool ok = ReadHeader(png, info, &width, &height);
    if (ok) {
        // The vectors belong to this frame, which the jump returns to rather than skips, so they
        // are destroyed normally.
        image.pixels.assign(static_cast<size_t>(width) * height, 0);
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(y) * width);
        ok = ReadRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        error = reader.error[0] != '\0' ? reader.error : "the PNG does not decode";
        // Drops rows decoded before the error, so a failure never leaves a partial picture.
        image = DecodedImage{};
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    return true;
}

}  // namespace resources
