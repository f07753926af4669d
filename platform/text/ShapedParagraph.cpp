/*
 * Shapes a paragraph once, then answers for a line which glyphs to draw and in what order. Shape
 * splits the decoded characters into runs and shapes them, leaving advances and whitespace flags
 * indexed by UTF-16 unit, as line bounds are. LineGlyphs cuts the runs at the line's edges through
 * PiecesOf and reorders the pieces without shaping again.
 */
#include "platform/text/ShapedParagraph.h"

#include "platform/text/BidiLevels.h"
#include "platform/text/CodePoints.h"
#include "platform/text/RunSplitter.h"

#include <algorithm>

namespace pistevo::text {

ShapedParagraph ShapedParagraph::Shape(SizedFont& font, std::u16string_view paragraph)
{
    ShapedParagraph shaped;
    shaped.advances.assign(paragraph.size(), 0);
    shaped.whitespace.assign(paragraph.size(), false);
    const std::vector<CodePoint> characters = CodePoints::Of(paragraph);
    for (const CodePoint& character : characters)
        shaped.whitespace[character.unit] = BidiLevels::IsWhitespace(character.value);
    for (const TextRun& run : RunSplitter::Split(font, characters, BidiLevels::Of(characters))) {
        shaped.runs.push_back(ShapedRun::Shape(run, paragraph));
        // A cluster's advances add up on its first unit and its other units keep 0, so a surrogate
        // pair counts once.
        for (const ShapedGlyph& glyph : shaped.runs.back().glyphs)
            shaped.advances[glyph.unit] += glyph.advance;
    }
    return shaped;
}

std::vector<ShapedParagraph::Piece> ShapedParagraph::PiecesOf(const TextSpan& line) const
{
    // Where the whitespace at the line's end begins (the line's end where
    // there is none).
    size_t trailing = line.end;
    while (trailing > line.begin && whitespace[trailing - 1])
        --trailing;
    std::vector<Piece> pieces;
    for (size_t i = 0; i < runs.size(); ++i) {
        const TextRun& run = runs[i].run;
        const size_t begin = std::max(run.begin, line.begin);
        const size_t end = std::min(run.end, line.end);
        if (begin >= end)
            continue;
        // A run that straddles the start of the trailing whitespace gives two pieces: units 0 to
        // 10 with whitespace from 8 yield 0 to 8 at the run's level and 8 to 10 at level 0.
        if (begin < trailing)
            pieces.push_back({i, begin, std::min(end, trailing), run.level});
        if (end > trailing)
            pieces.push_back({i, std::max(begin, trailing), end, 0});
    }
    return pieces;
}

std::vector<const ShapedGlyph*> ShapedParagraph::LineGlyphs(const TextSpan& line) const
{
    const std::vector<Piece> pieces = PiecesOf(line);
    std::vector<uint8_t> levels;
    levels.reserve(pieces.size());
    for (const Piece& piece : pieces)
        levels.push_back(piece.level);
    std::vector<const ShapedGlyph*> result;
    for (size_t index : BidiLevels::VisualOrder(levels)) {
        const Piece& piece = pieces[index];
        // Glyphs within a run are already in drawn order, so only the pieces need reordering. The
        // pointers refer into runs and must not outlive it.
        for (const ShapedGlyph& glyph : runs[piece.run].glyphs)
            if (glyph.unit >= piece.begin && glyph.unit < piece.end)
                result.push_back(&glyph);
    }
    return result;
}

}  // namespace pistevo::text
