/*
 * Cuts a text into the longest stretches that share one level, script and face. ScriptsOf and
 * FacesOf each answer per character, in arrays parallel to `characters`, and Split then walks them
 * together and starts a new run wherever one of the three changes. `levels` must hold one entry
 * per character.
 */
#include "platform/text/RunSplitter.h"

#include "platform/text/SizedFont.h"

#include <algorithm>
#include <cassert>

namespace pistevo::text {
namespace {

bool HasNoScript(hb_script_t script)
{
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

bool IsMark(hb_unicode_general_category_t category)
{
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

}  // namespace

std::vector<TextRun> RunSplitter::Split(SizedFont& font, const std::vector<CodePoint>& characters,
                                        const std::vector<uint8_t>& levels)
{
    assert(levels.size() == characters.size());
    const std::vector<hb_script_t> scripts = ScriptsOf(characters);
    const std::vector<SizedFont*> faces = FacesOf(font, characters);
    std::vector<TextRun> runs;
    for (size_t i = 0; i < characters.size(); ++i) {
        // Runs are bounded by units, not character indices: a character of length 2 at unit 5 ends
        // at 7.
        const size_t end = characters[i].unit + characters[i].length;
        if (!runs.empty() && runs.back().level == levels[i] && runs.back().script == scripts[i] &&
            runs.back().font == faces[i]) {
            runs.back().end = end;
            continue;
        }
        runs.push_back({characters[i].unit, end, levels[i], scripts[i], faces[i]});
    }
    return runs;
}

std::vector<hb_script_t> RunSplitter::ScriptsOf(const std::vector<CodePoint>& characters)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(characters.size(), HB_SCRIPT_INVALID);
    hb_script_t current = HB_SCRIPT_INVALID;
    size_t firstWithScript = characters.size();
    for (size_t i = 0; i < characters.size(); ++i) {
        const hb_script_t own = hb_unicode_script(unicode, characters[i].value);
        if (!HasNoScript(own)) {
            current = own;
            firstWithScript = std::min(firstWithScript, i);
        }
        // Spaces, digits and common punctuation take the script of what precedes them, so "a, b"
        // is Latin throughout.
        scripts[i] = current;
    }
    // What comes before the first character with a script takes that one.
    for (size_t i = 0; i < firstWithScript && firstWithScript < characters.size(); ++i)
        scripts[i] = scripts[firstWithScript];
    // Where no character has a script of its own, every entry is still HB_SCRIPT_INVALID.
    return scripts;
}

std::vector<SizedFont*> RunSplitter::FacesOf(SizedFont& font, const std::vector<CodePoint>& characters)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<SizedFont*> faces(characters.size(), &font);
    for (size_t i = 0; i < characters.size(); ++i) {
        const char32_t character = characters[i].value;
        const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, character);
        SizedFont* previous = i > 0 ? faces[i - 1] : nullptr;
        // A format character stays with the face before it even if that face has no glyph for it,
        // while a mark stays only if the face has one. Choosing a face for each on its own could
        // put a letter and its accent in different faces, and so in different runs.
        if (previous != nullptr &&
            (category == HB_UNICODE_GENERAL_CATEGORY_FORMAT || (IsMark(category) && previous->HasGlyph(character))))
            faces[i] = previous;
        else
            faces[i] = &font.FaceFor(character);
    }
    return faces;
}

}  // namespace pistevo::text
