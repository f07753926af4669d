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

// One channel moved from `below` towards `over` by coverage/255, rounded.
uint32_t blendChannel(uint32_t below, uint32_t over, uint32_t coverage)
{
    const uint32_t mixed = over * coverage + below * (255 - coverage) + 128;
    return (mixed + (mixed >> 8)) >> 8;
}

uint32_t blendPixel(uint32_t below, uint32_t over, uint32_t coverage)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= blendChannel((below >> shift) & 0xFF, (over >> shift) & 0xFF, coverage) << shift;
    return result | (over & 0xFF000000u);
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
    int top = deviceRect.top;
    for (const LayoutLine& line : layout.lines()) {
        if (top >= clip.bottom)
            break;
        const int left = lineStart(placement, line.width) + target.viewport.x;
        if (target.opaque)
            fill(target, intersection({left, top, left + line.width, top + font.lineHeight()}, clip),
                 target.backgroundPixel);
        const int baseline = top + font.ascent();
        for (size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i)
            drawGlyph(target, clip, *bitmaps[i], left + glyphs[i].x, baseline - glyphs[i].y);
        top += font.lineHeight();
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
    const int columns = area.right - area.left;
    for (int row = area.top; row < area.bottom; ++row) {
        const uint8_t* coverage =
            glyph.coverage.data() + size_t(row - top) * size_t(glyph.width) + size_t(area.left - left);
        uint8_t* pixels = target.bits + ptrdiff_t(row) * target.stride;
        if (target.bitCount == 8) {
            uint8_t* bytes = pixels + area.left;
            for (int i = 0; i < columns; ++i)
                if (coverage[i])
                    bytes[i] = uint8_t(target.textPixel);
            continue;
        }
        uint8_t* wide = pixels + 4 * area.left;
        for (int i = 0; i < columns; ++i, wide += 4) {
            const uint32_t amount = coverage[i];
            if (amount == 255) {
                std::memcpy(wide, &target.textPixel, 4);
            } else if (amount) {
                uint32_t below;
                std::memcpy(&below, wide, 4);
                const uint32_t blended = blendPixel(below, target.textPixel, amount);
                std::memcpy(wide, &blended, 4);
            }
        }
    }
}

}  // namespace pistevo::text
