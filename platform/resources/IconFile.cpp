/*
 * Builds an icon in stages: the directory is checked and listed, one entry is chosen by its listed
 * size, its PNG is decoded, and the pixels are resampled to the size asked for. Resampling goes by
 * the decoded picture's own dimensions, so the sizes in the directory affect only the choice and
 * the default size.
 */
#include "platform/resources/IconFile.h"

#include "platform/gdi/Pixels.h"
#include "platform/resources/PngDecoder.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace resources {

namespace {

struct Entry {
    int width;
    int height;
    size_t offset;
    size_t size;
};

uint32_t Little(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

bool ReadDirectory(const uint8_t* data, size_t size, std::vector<Entry>& entries)
{
    if (data == nullptr || size < 6 || Little(data, 2) != 0 || Little(data + 2, 2) != 1)
        return false;
    const size_t count = Little(data + 4, 2);
    // Refusing a count of zero lets Nearest and Load take entries[0] without a test.
    if (count == 0 || size < 6 + 16 * count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 6 + 16 * i;
        // A side is stored in one byte, where 0 stands for 256.
        Entry entry{e[0] == 0 ? 256 : e[0], e[1] == 0 ? 256 : e[1], Little(e + 12, 4), Little(e + 8, 4)};
        // Testing the offset first keeps the subtraction from wrapping; adding offset and size
        // could overflow where size_t has 32 bits.
        if (entry.offset > size || entry.size > size - entry.offset)
            return false;
        entries.push_back(entry);
    }
    return true;
}

// The exact size if stored, else the smallest larger one, else the largest.
const Entry& Nearest(const std::vector<Entry>& entries, int width, int height)
{
    const Entry* best = &entries[0];
    auto covers = [&](const Entry& e) { return e.width >= width && e.height >= height; };
    for (const Entry& e : entries) {
        if (e.width == width && e.height == height)
            return e;
        // An entry that covers the request beats one that does not. With 16, 32 and 48 stored,
        // asking for 24 picks 32 and asking for 64 picks 48. Strict comparisons keep the earlier
        // entry on equal areas.
        const bool better = covers(e) ? !covers(*best) || e.width * e.height < best->width * best->height
                                      : !covers(*best) && e.width * e.height > best->width * best->height;
        if (better)
            best = &e;
    }
    return *best;
}

// Premultiplied, resampled to the asked size by taking the pixel under each centre.
std::vector<uint32_t> Resample(const DecodedImage& image, int width, int height)
{
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // The centre of row y is (y + 1/2) / height, doubled to stay in integers. Two rows
        // stretched to four are read as 0, 0, 1, 1.
        const int sy = static_cast<int>((2 * static_cast<int64_t>(y) + 1) * image.height / (2 * height));
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>((2 * static_cast<int64_t>(x) + 1) * image.width / (2 * width));
            out[static_cast<size_t>(y) * width + x] =
                gdi::Premultiply(image.pixels[static_cast<size_t>(sy) * image.width + sx]);
        }
    }
    return out;
}

}  // namespace

std::unique_ptr<gdi::Icon> IconFile::Load(const uint8_t* data, size_t size, int width, int height, bool shared,
                                          std::string& error)
{
    std::vector<Entry> entries;
    if (!ReadDirectory(data, size, entries)) {
        error = "not an icon file";
        return nullptr;
    }
    // One side that is not positive is enough to replace both with the first entry's size.
    if (width <= 0 || height <= 0) {
        width = entries[0].width;
        height = entries[0].height;
    }
    const Entry& entry = Nearest(entries, width, height);
    DecodedImage image;
    if (!PngDecoder::Decode(data + entry.offset, entry.size, image, error))
        return nullptr;
    std::vector<uint32_t> colors = Resample(image, width, height);
    // Fully transparent pixels show the destination; anything less than opaque blends.
    std::vector<uint8_t> mask(colors.size());
    bool hasAlpha = false;
    for (size_t i = 0; i < colors.size(); ++i) {
        // A mask value of 1 marks a pixel with zero alpha; such a pixel also sets hasAlpha.
        mask[i] = (colors[i] >> 24) == 0;
        hasAlpha = hasAlpha || (colors[i] >> 24) != 0xFF;
    }
    return std::unique_ptr<gdi::Icon>(
        new (std::nothrow) gdi::Icon(width, height, std::move(colors), std::move(mask), hasAlpha, shared));
}

}  // namespace resources
