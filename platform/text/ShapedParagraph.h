#pragma once
// One paragraph shaped: cut into runs of one face, script and direction,
// each shaped by HarfBuzz, with what line breaking needs (the advance that
// each UTF-16 unit contributes) and the glyphs of any of its lines in the
// order they are shown.

#include "platform/text/LineBreaker.h"
#include "platform/text/ShapedRun.h"

#include <string_view>
#include <vector>

namespace pistevo::text {

class ShapedParagraph {
public:
    // Each character in the first face of `font` and its fallbacks that has
    // it; right-to-left runs ordered by the bidirectional algorithm.
    static ShapedParagraph Shape(SizedFont& font, std::u16string_view paragraph);

    // One per UTF-16 unit of the paragraph, fallback glyphs included.
    const std::vector<int>& UnitAdvances() const { return advances; }

    // The glyphs of the units of `line`, from the left as drawn. The pieces
    // of runs in the line are ordered by their levels, the whitespace that
    // ends the line taking the paragraph's.
    std::vector<const ShapedGlyph*> LineGlyphs(const TextSpan& line) const;

private:
    struct Piece {
        size_t run;
        size_t begin;  // the units of the run that lie in the line
        size_t end;
        uint8_t level;
    };

    std::vector<Piece> PiecesOf(const TextSpan& line) const;

    std::vector<ShapedRun> runs;  // in the paragraph's order
    std::vector<int> advances;
    std::vector<bool> whitespace;  // per unit
};

}  // namespace pistevo::text
