/*
 * Hands one run to HarfBuzz and copies the result into glyphs measured in whole pixels. The buffer
 * first gets the text, then the direction and any known script, and only then are the remaining
 * properties guessed. The run's script also decides whether kerning and ligatures are switched off
 * before shaping.
 */
#include "platform/text/ShapedRun.h"

#include "platform/text/SizedFont.h"

#include <algorithm>
#include <array>
#include <memory>

namespace pistevo::text {
namespace {

// GDI applies neither kerning nor any ligature, contextual ones included.
const std::array<hb_feature_t, 4>& GdiFeatures()
{
    static const std::array<hb_feature_t, 4> features = [] {
        std::array<hb_feature_t, 4> result{};
        const char* names[] = {"kern=0", "liga=0", "clig=0", "calt=0"};
        for (size_t i = 0; i < result.size(); ++i)
            hb_feature_from_string(names[i], -1, &result[i]);
        return result;
    }();
    return features;
}

// The scripts whose letters stand each on their own, which GDI draws without
// shaping them.
bool DrawnGlyphByGlyph(hb_script_t script)
{
    // HB_SCRIPT_INVALID is listed so that a run left without a script, such as one of digits
    // alone, is shaped without kerning too.
    constexpr std::array<hb_script_t, 12> kScripts = {HB_SCRIPT_INVALID,  HB_SCRIPT_LATIN,    HB_SCRIPT_GREEK,
                                                      HB_SCRIPT_CYRILLIC, HB_SCRIPT_ARMENIAN, HB_SCRIPT_GEORGIAN,
                                                      HB_SCRIPT_ETHIOPIC, HB_SCRIPT_HAN,      HB_SCRIPT_HIRAGANA,
                                                      HB_SCRIPT_KATAKANA, HB_SCRIPT_BOPOMOFO, HB_SCRIPT_HANGUL};
    return std::find(kScripts.begin(), kScripts.end(), script) != kScripts.end();
}

// HarfBuzz positions in 26.6 fixed point; FreeType's hinted advances are
// whole pixels already, so rounding only removes the fixed-point scale.
int WholePixels(hb_position_t value)
{
    // Adding 32, half a pixel, before the shift rounds to the nearest pixel: 95 gives 1 and 96
    // gives 2. Halves go upwards for negative offsets as well, so -96 gives -1.
    return (value + 32) >> 6;
}

struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

}  // namespace

ShapedRun ShapedRun::Shape(const TextRun& run, std::u16string_view paragraph)
{
    ShapedRun shaped{run, {}};
    if (run.begin == run.end)
        return shaped;

    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    // The whole paragraph goes in, with an offset and length that select the run. Cluster values
    // therefore count from the paragraph's start and can be stored as units unchanged.
    hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t*>(paragraph.data()), int(paragraph.size()),
                        unsigned(run.begin), int(run.end - run.begin));
    hb_buffer_set_direction(buffer.get(), run.RightToLeft() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (run.script != HB_SCRIPT_INVALID)
        hb_buffer_set_script(buffer.get(), run.script);
    // Fills in only what is still unset: the language, and the script where the run has none. The
    // direction set above stays, so it keeps agreeing with the run's level.
    hb_buffer_guess_segment_properties(buffer.get());
    if (DrawnGlyphByGlyph(run.script)) {
        const auto& features = GdiFeatures();
        hb_shape(run.font->ShapingFont(), buffer.get(), features.data(), unsigned(features.size()));
    } else {
        hb_shape(run.font->ShapingFont(), buffer.get(), nullptr, 0);
    }

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
    shaped.glyphs.reserve(count);
    // After shaping, the codepoint field holds a glyph index in the run's face, no longer a
    // character. The arrays belong to the buffer, so their values are copied before it is
    // destroyed.
    for (unsigned i = 0; i < count; ++i)
        shaped.glyphs.push_back({run.font, infos[i].codepoint, infos[i].cluster, WholePixels(positions[i].x_advance),
                                 WholePixels(positions[i].x_offset), WholePixels(positions[i].y_offset)});
    return shaped;
}

}  // namespace pistevo::text
