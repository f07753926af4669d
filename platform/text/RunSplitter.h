#pragma once
// Cuts a paragraph into the runs HarfBuzz shapes: wherever the bidirectional
// level, the script or the face that draws the characters changes.

#include "platform/text/CodePoints.h"
#include "platform/text/TextRun.h"

#include <vector>

namespace pistevo::text {

class RunSplitter {
public:
    // `levels` holds one level per character. Each character is drawn in the
    // first face of `font` and its fallbacks that has a glyph for it; a mark
    // stays in the face of the character it belongs to where that face has
    // it, and a format character (a joiner, a direction mark) always does,
    // so that neither splits what is shaped together. A character of no
    // script (digits, spaces, punctuation) takes the script of the text
    // around it.
    static std::vector<TextRun> Split(SizedFont& font, const std::vector<CodePoint>& characters,
                                      const std::vector<uint8_t>& levels);

private:
    static std::vector<hb_script_t> ScriptsOf(const std::vector<CodePoint>& characters);
    static std::vector<SizedFont*> FacesOf(SizedFont& font, const std::vector<CodePoint>& characters);
};

}  // namespace pistevo::text
