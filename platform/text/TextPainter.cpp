#include "platform/text/TextPainter.h"

#include "platform/text/SizedFont.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace pistevo::text {
namespace {

RECT intersection(const RECT& a, const RECT& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Two pixels at a time, in 16-bit lanes: the compiler's vector types keep
// this portable, and on x86-64 it becomes SSE2.
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Lanes8 = uint16_t __attribute__((vector_size(16)));

// Every byte of a pixel moved from `below` towards `over` by coverage/255,
// rounded to nearest: (x + 128 + ((x + 128) >> 8)) >> 8 divides by 255
// exactly for every weighted sum of two bytes, and no lane passes 16 bits.
// Coverage 0 gives `below` and 255 gives `over` exactly, so pairs of empty
// or fully covered pixels, the gaps and the insides of strokes, skip it.
Lanes8 blend(Lanes8 below, Lanes8 over, Lanes8 coverage)
{
    const Lanes8 mixed = over * coverage + below * (255 - coverage) + 128;
    return (mixed + (mixed >> 8)) >> 8;
}

uint8_t blendByte(uint32_t below, uint32_t over, uint32_t coverage)
{
    const uint32_t mixed = over * coverage + below * (255 - coverage) + 128;
    return uint8_t((mixed + (mixed >> 8)) >> 8);
}

void plotTwoLevel(uint8_t* pixels, const uint8_t* coverage, int count, uint8_t index)
{
    for (int i = 0; i < count; ++i)
        if (coverage[i])
            pixels[i] = index;
}

void plotSolid(uint8_t* pixels, const uint8_t* coverage, int count, uint32_t value)
{
    for (int i = 0; i < count; ++i, pixels += 4)
        if (coverage[i])
            std::memcpy(pixels, &value, 4);
}

void plotSmoothed(uint8_t* pixels, const uint8_t* coverage, int count, uint32_t value)
{
    Bytes8 colour;
    std::memcpy(reinterpret_cast<uint8_t*>(&colour), &value, 4);
    std::memcpy(reinterpret_cast<uint8_t*>(&colour) + 4, &value, 4);
    const Lanes8 over = __builtin_convertvector(colour, Lanes8);
    int i = 0;
    for (; i + 2 <= count; i += 2, pixels += 8) {
        uint16_t pair;
        std::memcpy(&pair, coverage + i, 2);
        if (pair == 0)
            continue;
        if (pair == 0xFFFF) {
            std::memcpy(pixels, &colour, 8);
            continue;
        }
        Bytes8 below;
        std::memcpy(&below, pixels, 8);
        const Lanes8 amounts = {coverage[i], coverage[i], coverage[i], coverage[i],
                                coverage[i + 1], coverage[i + 1], coverage[i + 1], coverage[i + 1]};
        const Bytes8 result = __builtin_convertvector(blend(__builtin_convertvector(below, Lanes8), over, amounts), Bytes8);
        std::memcpy(pixels, &result, 8);
    }
    const auto* colourBytes = reinterpret_cast<const uint8_t*>(&value);
    for (; i < count; ++i, pixels += 4)
        for (int channel = 0; channel < 4; ++channel)
            pixels[channel] = blendByte(pixels[channel], colourBytes[channel], coverage[i]);
}

}  // namespace

void TextPainter::draw(const TextTarget& target, TextLayout& layout, const TextPlacement& placement)
{
    assert(target.bitCount == 8 || target.bitCount == 32);
    const RECT deviceRect{placement.rect.left + target.viewport.x, placement.rect.top + target.viewport.y,
                          placement.rect.right + target.viewport.x, placement.rect.bottom + target.viewport.y};
    const RECT clip = intersection(deviceRect, target.clip);
    if (isEmpty(clip))
        return;

    SizedFont& font = layout.font();
    const GlyphMode mode = target.bitCount == 8 ? GlyphMode::TwoLevel : font.trueColourMode();
    const auto& bitmaps = layout.bitmaps(mode);
    const auto& glyphs = layout.glyphs();
    // No glyph reaches further left of its pen than an em, so once the pen
    // is that far past the clip the rest of the line is cut away.
    const int reach = font.pixelsPerEm();
    int top = deviceRect.top;
    for (const LayoutLine& line : layout.lines()) {
        if (top >= clip.bottom)
            break;
        const int bottom = top + font.lineHeight();
        const int left = lineStart(placement, line.width) + target.viewport.x;
        if (bottom > clip.top) {
            if (target.opaque)
                fill(target, intersection({left, top, left + line.width, bottom}, clip), target.backgroundPixel);
            const int baseline = top + font.ascent();
            for (size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
                const int pen = left + glyphs[i].x;
                if (pen - reach >= clip.right)
                    break;
                drawGlyph(target, clip, *bitmaps[i], pen, baseline - glyphs[i].y);
            }
        }
        top = bottom;
    }
}

int TextPainter::lineStart(const TextPlacement& placement, int lineWidth)
{
    const int left = placement.rect.left + placement.leftMargin;
    const int right = placement.rect.right - placement.rightMargin;
    if (placement.alignment & DT_RIGHT)
        return right - lineWidth;
    if (placement.alignment & DT_CENTER)
        return left + (right - left - lineWidth) / 2;
    return left;
}

void TextPainter::fill(const TextTarget& target, const RECT& area, uint32_t pixel)
{
    for (int y = area.top; y < area.bottom; ++y) {
        uint8_t* row = target.bits + ptrdiff_t(y) * target.stride;
        if (target.bitCount == 8) {
            std::fill(row + area.left, row + area.right, uint8_t(pixel));
        } else {
            for (int x = area.left; x < area.right; ++x)
                std::memcpy(row + 4 * x, &pixel, 4);
        }
    }
}

void TextPainter::drawGlyph(const TextTarget& target, const RECT& clip, const GlyphBitmap& glyph, int x, int y)
{
    const int left = x + glyph.left;
    const int top = y - glyph.top;
    const RECT area = intersection({left, top, left + glyph.width, top + glyph.height}, clip);
    if (isEmpty(area))
        return;
    for (int row = area.top; row < area.bottom; ++row) {
        const auto [spanBegin, spanEnd] = glyph.rowSpans[size_t(row - top)];
        const int from = std::max<int>(area.left, left + spanBegin);
        const int to = std::min<int>(area.right, left + spanEnd);
        if (from >= to)
            continue;
        const uint8_t* coverage = glyph.coverage.data() + size_t(row - top) * size_t(glyph.width) + size_t(from - left);
        uint8_t* pixels = target.bits + ptrdiff_t(row) * target.stride;
        if (target.bitCount == 8)
            plotTwoLevel(pixels + from, coverage, to - from, uint8_t(target.textPixel));
        else if (glyph.solid)
            plotSolid(pixels + 4 * from, coverage, to - from, target.textPixel);
        else
            plotSmoothed(pixels + 4 * from, coverage, to - from, target.textPixel);
    }
}

}  // namespace pistevo::text
