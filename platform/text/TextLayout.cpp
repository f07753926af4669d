/*
 * Turns a text into positioned glyphs grouped in lines, and looks up their bitmaps on demand. The
 * constructor does all the measuring: each paragraph is shaped, wrapped and appended to two flat
 * vectors. Bitmaps later fills a vector parallel to the glyphs, so a layout that is only measured
 * asks for none.
 */
#include "platform/text/TextLayout.h"

#include "platform/text/LineBreaker.h"
#include "platform/text/ShapedParagraph.h"
#include "platform/text/SizedFont.h"

#include <algorithm>
#include <atomic>

namespace pistevo::text {
namespace {

// Shared by all layouts; relaxed order suffices because the count guards no other memory.
std::atomic<uint64_t> missingDrawn{0};

}  // namespace

LayoutOptions LayoutOptions::Effective() const
{
    const bool breaks = wordBreak && !singleLine;
    // {true, true, 200} and {true, true, 300} both become {true, false, 0} and compare equal.
    return {singleLine, breaks, breaks ? width : 0};
}

TextLayout::TextLayout(SizedFont& font, std::u16string_view text, const LayoutOptions& options) : sizedFont(&font)
{
    if (options.singleLine) {
        AddParagraph(text, options);
        return;
    }
    for (const TextSpan& paragraph : LineBreaker::Paragraphs(text))
        AddParagraph(text.substr(paragraph.begin, paragraph.end - paragraph.begin), options);
}

int TextLayout::Height() const
{
    return int(laidLines.size()) * sizedFont->LineHeight();
}

void TextLayout::AddParagraph(std::u16string_view paragraph, const LayoutOptions& options)
{
    // Shaped whole before wrapping, since Wrap needs the advances.
    const ShapedParagraph shaped = ShapedParagraph::Shape(*sizedFont, paragraph);
    const std::vector<TextSpan> spans = options.wordBreak && !options.singleLine
                                            ? LineBreaker::Wrap(paragraph, shaped.UnitAdvances(), options.width)
                                            : std::vector<TextSpan>{{0, paragraph.size()}};
    // The spaces dropped at a break lie in no span, so no line draws them.
    for (const TextSpan& span : spans) {
        // An index, not a pointer: laidGlyphs may reallocate as it grows.
        LayoutLine line{laidGlyphs.size(), 0, 0};
        for (const ShapedGlyph* glyph : shaped.LineGlyphs(span)) {
            // The width so far is the pen: after advances 7 and 5 it is 12. Offsets shift a glyph
            // without moving the pen.
            laidGlyphs.push_back({glyph->font, glyph->id, line.width + glyph->xOffset, glyph->yOffset, glyph->advance});
            line.width += glyph->advance;
        }
        line.glyphCount = laidGlyphs.size() - line.firstGlyph;
        widest = std::max(widest, line.width);
        laidLines.push_back(line);
    }
}

const std::vector<const GlyphBitmap*>& TextLayout::Bitmaps(bool palettised)
{
    auto& cached = palettised ? palettisedBitmaps : trueColourBitmaps;
    // The glyphs are fixed after construction, so equal sizes mean already filled.
    if (cached.size() != laidGlyphs.size()) {
        cached.clear();
        cached.reserve(laidGlyphs.size());
        for (const LaidGlyph& glyph : laidGlyphs) {
            cached.push_back(&glyph.font->Glyph(glyph.id, glyph.font->ModeOn(palettised)));
            if (glyph.id == 0)
                missingDrawn.fetch_add(1, std::memory_order_relaxed);
        }
    }
    return cached;
}

uint64_t TextLayout::MissingGlyphsDrawn()
{
    return missingDrawn.load(std::memory_order_relaxed);
}

}  // namespace pistevo::text
