#pragma once
// The text engine as its own tests reach it: sized fonts from a face name and
// height, and laid-out lines.

#include "platform/text/FontLibrary.h"
#include "platform/text/ShapedParagraph.h"
#include "platform/text/TextLayout.h"
#include "platform/win32/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace textengine {

inline LOGFONTW Logfont(long height, long weight = 0, const std::u16string& face = u"Arial", bool italic = false)
{
    LOGFONTW result{};
    result.lfHeight = height;
    result.lfWeight = weight;
    result.lfItalic = italic ? 1 : 0;
    face.copy(result.lfFaceName, LF_FACESIZE - 1);
    return result;
}

inline pistevo::text::SizedFont& Sized(const pistevo::text::FontLibrary::Lock& lock, const LOGFONTW& logfont)
{
    std::string error;
    pistevo::text::SizedFont* font = pistevo::text::FontLibrary::Instance().GetSizedFont(lock, logfont, error);
    if (font == nullptr)
        ADD_FAILURE() << error;
    return *font;
}

// The first UTF-16 unit of each glyph's cluster, from the left as drawn.
inline std::vector<uint32_t> VisualUnits(pistevo::text::SizedFont& font, std::u16string_view text)
{
    const auto shaped = pistevo::text::ShapedParagraph::Shape(font, text);
    std::vector<uint32_t> units;
    for (const pistevo::text::ShapedGlyph* glyph : shaped.LineGlyphs({0, text.size()}))
        units.push_back(glyph->unit);
    return units;
}

}  // namespace textengine
