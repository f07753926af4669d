#include "platform/text/TextLayout.h"

#include "platform/text/LineBreaker.h"
#include "platform/text/ShapedParagraph.h"
#include "platform/text/SizedFont.h"

#include <algorithm>
#include <atomic>

namespace pistevo::text {
namespace {

std::atomic<uint64_t> missingDrawn{0};

}  // namespace

LayoutOptions LayoutOptions::effective() const
{
    const bool breaks = wordBreak && !singleLine;
    return {singleLine, breaks, breaks ? width : 0};
}

TextLayout::TextLayout(SizedFont& font, std::u16string_view text, const LayoutOptions& options) : sizedFont(&font)
{
    if (options.singleLine) {
        addParagraph(text, options);
        return;
    }
    for (const TextSpan& paragraph : LineBreaker::paragraphs(text))
        addParagraph(text.substr(paragraph.begin, paragraph.end - paragraph.begin), options);
}

int TextLayout::height() const { return int(laidLines.size()) * sizedFont->lineHeight(); }

void TextLayout::addParagraph(std::u16string_view paragraph, const LayoutOptions& options)
{
    const ShapedParagraph shaped = ShapedParagraph::shape(*sizedFont, paragraph);
    const std::vector<TextSpan> spans = options.wordBreak && !options.singleLine
                                            ? LineBreaker::wrap(paragraph, shaped.unitAdvances(), options.width)
                                            : std::vector<TextSpan>{{0, paragraph.size()}};
    // The spaces dropped at a break lie in no span, so no line draws them.
    for (const TextSpan& span : spans) {
        LayoutLine line{laidGlyphs.size(), 0, 0};
        for (const ShapedGlyph* glyph : shaped.lineGlyphs(span)) {
            laidGlyphs.push_back({glyph->font, glyph->id, line.width + glyph->xOffset, glyph->yOffset, glyph->advance});
            line.width += glyph->advance;
        }
        line.glyphCount = laidGlyphs.size() - line.firstGlyph;
        widest = std::max(widest, line.width);
        laidLines.push_back(line);
    }
}

const std::vector<const GlyphBitmap*>& TextLayout::bitmaps(bool palettised)
{
    auto& cached = palettised ? palettisedBitmaps : trueColourBitmaps;
    if (cached.size() != laidGlyphs.size()) {
        cached.clear();
        cached.reserve(laidGlyphs.size());
        for (const LaidGlyph& glyph : laidGlyphs) {
            cached.push_back(&glyph.font->glyph(glyph.id, glyph.font->modeOn(palettised)));
            if (glyph.id == 0)
                missingDrawn.fetch_add(1, std::memory_order_relaxed);
        }
    }
    return cached;
}

uint64_t TextLayout::missingGlyphsDrawn() { return missingDrawn.load(std::memory_order_relaxed); }

}  // namespace pistevo::text
