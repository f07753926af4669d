#include "platform/text/TextLayout.h"

#include "platform/text/LineBreaker.h"
#include "platform/text/ShapedRun.h"
#include "platform/text/SizedFont.h"

#include <algorithm>

namespace pistevo::text {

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
    const ShapedRun run = ShapedRun::shape(*sizedFont, paragraph);
    const std::vector<TextSpan> spans = options.wordBreak && !options.singleLine
                                            ? LineBreaker::wrap(paragraph, run.unitAdvances, options.width)
                                            : std::vector<TextSpan>{{0, paragraph.size()}};
    auto glyph = run.glyphs.begin();
    for (const TextSpan& span : spans) {
        while (glyph != run.glyphs.end() && glyph->unit < span.begin)
            ++glyph;  // the spaces dropped at a break
        LayoutLine line{laidGlyphs.size(), 0, 0};
        for (; glyph != run.glyphs.end() && glyph->unit < span.end; ++glyph) {
            laidGlyphs.push_back({glyph->id, line.width + glyph->xOffset, glyph->yOffset, glyph->advance});
            line.width += glyph->advance;
        }
        line.glyphCount = laidGlyphs.size() - line.firstGlyph;
        widest = std::max(widest, line.width);
        laidLines.push_back(line);
    }
}

const std::vector<const GlyphBitmap*>& TextLayout::bitmaps(GlyphMode mode)
{
    auto& cached = mode == GlyphMode::TwoLevel ? twoLevelBitmaps : smoothedBitmaps;
    if (cached.size() != laidGlyphs.size()) {
        cached.clear();
        cached.reserve(laidGlyphs.size());
        for (const LaidGlyph& glyph : laidGlyphs)
            cached.push_back(&sizedFont->glyph(glyph.id, mode));
    }
    return cached;
}

}  // namespace pistevo::text
