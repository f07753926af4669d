#include "platform/text/TextPainter.h"

#include "platform/text/SizedFont.h"
#include "platform/text/SmoothedBlend.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace pistevo::text {
namespace {

RECT Intersection(const RECT& a, const RECT& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// Four 32-bit pixels at a time: the compiler's vector type keeps this
// portable, and on x86-64 it becomes SSE2.
using Words4 = uint32_t __attribute__((vector_size(16)));

// The plot of one row of a greyscale glyph, made once per glyph with the
// text's colour as the row loop needs it: each channel through its text
// value's blend table (blue, green and red from the lowest byte); a drawn
// pixel takes the text's alpha.
struct SmoothedPlot {
    explicit SmoothedPlot(uint32_t value)
        : value(value),
          blue(SmoothedBlend::TableFor(uint8_t(value)).data()),
          green(SmoothedBlend::TableFor(uint8_t(value >> 8)).data()),
          red(SmoothedBlend::TableFor(uint8_t(value >> 16)).data()),
          alpha(uint8_t(value >> 24))
    {
    }

    void operator()(uint8_t* pixels, const uint8_t* coverage, int count) const
    {
        for (int i = 0; i < count; ++i, pixels += 4) {
            const int level = SmoothedBlend::Level(coverage[i]);
            if (SmoothedBlend::LeavesPixel(level))
                continue;
            if (SmoothedBlend::StoresText(level)) {
                std::memcpy(pixels, &value, 4);
                continue;
            }
            const size_t row = size_t(level) * 256;
            pixels[0] = blue[row + pixels[0]];
            pixels[1] = green[row + pixels[1]];
            pixels[2] = red[row + pixels[2]];
            pixels[3] = alpha;
        }
    }

    uint32_t value;
    const uint8_t* blue;
    const uint8_t* green;
    const uint8_t* red;
    uint8_t alpha;
};

// `count` 32-bit pixels of one value, four at a time.
void FillWords(uint8_t* pixels, int count, uint32_t value)
{
    const Words4 four = Words4{} + value;
    int i = 0;
    for (; i + 4 <= count; i += 4, pixels += 16)
        std::memcpy(pixels, &four, 16);
    for (; i < count; ++i, pixels += 4)
        std::memcpy(pixels, &value, 4);
}

// The rows of a glyph's mask inside the clip, each cut to the clip's columns
// and to the row's covered span, handed to `plot` with the pixels they cover.
template <int BytesPerPixel, typename Plot>
void PlotRows(const TextTarget& target, const RECT& clip, const GlyphBitmap& glyph, int left, int top, const Plot& plot)
{
    const int firstRow = std::max<int>(top, clip.top);
    const int endRow = std::min<int>(top + glyph.height, clip.bottom);
    // The clip's columns, counted from the mask's first column.
    const int clipFrom = clip.left - left;
    const int clipTo = clip.right - left;
    const uint8_t* coverage = glyph.coverage.data() + size_t(firstRow - top) * size_t(glyph.width);
    const auto* span = glyph.rowSpans.data() + (firstRow - top);
    uint8_t* row = target.bits + ptrdiff_t(firstRow) * target.stride;
    for (int y = firstRow; y < endRow; ++y, coverage += glyph.width, ++span, row += target.stride) {
        const int from = std::max<int>(clipFrom, span->first);
        const int to = std::min<int>(clipTo, span->second);
        if (from < to)
            plot(row + ptrdiff_t(left + from) * BytesPerPixel, coverage + from, to - from);
    }
}

// The covered pixels of one word of a solid glyph's row, each handed to
// `store` with its address.
template <int BytesPerPixel, typename Store>
void PlotWord(uint8_t* pixels, uint64_t covered, const Store& store)
{
    for (; covered != 0; covered &= covered - 1)
        store(pixels + ptrdiff_t(std::countr_zero(covered)) * BytesPerPixel);
}

// The covered pixels of a solid glyph's rows inside the clip: the words of
// a row outside the clip's columns are not read, and the bits of those it
// cuts are masked off. A glyph narrower than a word, as nearly all are,
// takes one load and one mask a row.
template <int BytesPerPixel, typename Store>
void PlotBits(const TextTarget& target, const RECT& clip, const GlyphBitmap& glyph, int left, int top,
              const Store& store)
{
    const int firstRow = std::max<int>(top, clip.top);
    const int endRow = std::min<int>(top + glyph.height, clip.bottom);
    // The clip's columns, counted from the mask's first column.
    const int clipFrom = std::max<int>(clip.left - left, 0);
    const int clipTo = std::min<int>(clip.right - left, glyph.width);
    if (clipFrom >= clipTo)
        return;
    const int firstWord = clipFrom / 64;
    const int lastWord = (clipTo - 1) / 64;
    const uint64_t firstMask = ~uint64_t{0} << (clipFrom % 64);
    const uint64_t lastMask = ~uint64_t{0} >> (63 - (clipTo - 1) % 64);
    const size_t wordsPerRow = size_t(glyph.wordsPerRow);
    const uint64_t* words = glyph.bits.data() + size_t(firstRow - top) * wordsPerRow;
    uint8_t* row = target.bits + ptrdiff_t(firstRow) * target.stride + ptrdiff_t(left) * BytesPerPixel;
    if (firstWord == lastWord) {
        const uint64_t mask = firstMask & lastMask;
        words += firstWord;
        row += ptrdiff_t(firstWord) * 64 * BytesPerPixel;
        for (int y = firstRow; y < endRow; ++y, words += wordsPerRow, row += target.stride)
            PlotWord<BytesPerPixel>(row, *words & mask, store);
        return;
    }
    for (int y = firstRow; y < endRow; ++y, words += wordsPerRow, row += target.stride) {
        PlotWord<BytesPerPixel>(row + ptrdiff_t(firstWord) * 64 * BytesPerPixel, words[firstWord] & firstMask, store);
        for (int word = firstWord + 1; word < lastWord; ++word)
            PlotWord<BytesPerPixel>(row + ptrdiff_t(word) * 64 * BytesPerPixel, words[word], store);
        PlotWord<BytesPerPixel>(row + ptrdiff_t(lastWord) * 64 * BytesPerPixel, words[lastWord] & lastMask, store);
    }
}

}  // namespace

void TextPainter::Draw(const TextTarget& target, TextLayout& layout, const TextPlacement& placement)
{
    assert(target.bitCount == 8 || target.bitCount == 32);
    const RECT deviceRect{placement.rect.left + target.viewport.x, placement.rect.top + target.viewport.y,
                          placement.rect.right + target.viewport.x, placement.rect.bottom + target.viewport.y};
    const RECT clip = Intersection(deviceRect, target.clip);
    if (IsEmpty(clip))
        return;

    SizedFont& font = layout.Font();
    const bool palettised = target.bitCount == 8;
    const auto& bitmaps = layout.Bitmaps(palettised);
    const auto& glyphs = layout.Glyphs();
    // Two-level glyphs move the pen by their own hinted advances, as GDI
    // draws them, while the layout keeps the advances the text was measured
    // with: such a line may end a pixel or two from its measured width, and
    // alignment, the opaque cell and every caller's arithmetic (a scrolling
    // text's seam) stay on the measured one. A glyph the layout gives no
    // advance (a mark placed by shaping) moves the pen by none. Each glyph's
    // face says whether it is two-level on this surface.
    const auto hintedPen = [&](const LaidGlyph& glyph) {
        return glyph.advance != 0 && glyph.font->ModeOn(palettised) == GlyphMode::TwoLevel;
    };
    // No glyph reaches further left of its pen than an em, so once the pen
    // is that far past the clip the rest of the line is cut away.
    const int reach = font.PixelsPerEm();
    int top = deviceRect.top;
    for (const LayoutLine& line : layout.Lines()) {
        if (top >= clip.bottom)
            break;
        const int bottom = top + font.LineHeight();
        const int left = LineStart(placement, line.width) + target.viewport.x;
        if (bottom > clip.top) {
            // A line may lie beside the clip while its rectangle meets it.
            const RECT cell = Intersection({left, top, left + line.width, bottom}, clip);
            if (target.opaque && !IsEmpty(cell))
                Fill(target, cell, target.backgroundPixel);
            const int baseline = top + font.Ascent();
            int drift = 0;  // how far the hinted pen has moved from the layout's
            for (size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
                const int pen = left + glyphs[i].x + drift;
                if (pen - reach >= clip.right)
                    break;
                DrawGlyph(target, clip, *bitmaps[i], pen, baseline - glyphs[i].y);
                if (hintedPen(glyphs[i]))
                    drift += bitmaps[i]->advance - glyphs[i].advance;
            }
        }
        top = bottom;
    }
}

int TextPainter::LineStart(const TextPlacement& placement, int lineWidth)
{
    const int left = placement.rect.left + placement.leftMargin;
    const int right = placement.rect.right - placement.rightMargin;
    if (placement.alignment & DT_RIGHT)
        return right - lineWidth;
    if (placement.alignment & DT_CENTER)
        return left + (right - left - lineWidth) / 2;
    return left;
}

void TextPainter::Fill(const TextTarget& target, const RECT& area, uint32_t pixel)
{
    for (int y = area.top; y < area.bottom; ++y) {
        uint8_t* row = target.bits + ptrdiff_t(y) * target.stride;
        if (target.bitCount == 8) {
            std::fill(row + area.left, row + area.right, uint8_t(pixel));
        } else {
            FillWords(row + 4 * area.left, area.right - area.left, pixel);
        }
    }
}

void TextPainter::DrawGlyph(const TextTarget& target, const RECT& clip, const GlyphBitmap& glyph, int x, int y)
{
    const int left = x + glyph.left;
    const int top = y - glyph.top;
    // Much of a scrolling band lies outside its box: a glyph there costs
    // only this test.
    if (left >= clip.right || left + glyph.width <= clip.left || top >= clip.bottom || top + glyph.height <= clip.top)
        return;
    // A palettised surface draws two-level glyphs only, which are solid.
    assert(glyph.solid || target.bitCount == 32);
    if (!glyph.solid) {
        PlotRows<4>(target, clip, glyph, left, top, SmoothedPlot(target.textPixel));
    } else if (target.bitCount == 8) {
        const auto index = uint8_t(target.textPixel);
        PlotBits<1>(target, clip, glyph, left, top, [index](uint8_t* pixel) { *pixel = index; });
    } else {
        const uint32_t value = target.textPixel;
        PlotBits<4>(target, clip, glyph, left, top, [value](uint8_t* pixel) { std::memcpy(pixel, &value, 4); });
    }
}

}  // namespace pistevo::text
