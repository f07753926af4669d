/*
 * Turns a paragraph into glyphs with whole-pixel advances and offsets by running it through a
 * HarfBuzz buffer. Each glyph's advance is also added to the unit its cluster starts at, which
 * gives line breaking its widths.
 */
#include "platform/text/ShapedRun.h"

#include "platform/text/SizedFont.h"

#include <array>
#include <memory>

namespace pistevo::text {
namespace {

// GDI applies neither kerning nor any ligature, contextual ones included.
const std::array<hb_feature_t, 4>& gdiFeatures()
{
    // The feature strings are parsed once, on first use, and shared by later calls.
    static const std::array<hb_feature_t, 4> features = [] {
        std::array<hb_feature_t, 4> result{};
        const char* names[] = {"kern=0", "liga=0", "clig=0", "calt=0"};
        for (size_t i = 0; i < result.size(); ++i)
            hb_feature_from_string(names[i], -1, &result[i]);
        return result;
    }();
    return features;
}

// HarfBuzz positions in 26.6 fixed point; FreeType's hinted advances are
// whole pixels already, so rounding only removes the fixed-point scale.
int wholePixels(hb_position_t value) { return (value + 32) >> 6; }

struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

}  // namespace

ShapedRun ShapedRun::shape(SizedFont& font, std::u16string_view paragraph)
{
    ShapedRun run;
    run.unitAdvances.assign(paragraph.size(), 0);
    // An empty paragraph needs no buffer and returns no glyphs and no advances.
    if (paragraph.empty())
        return run;

    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t*>(paragraph.data()), int(paragraph.size()), 0,
                        int(paragraph.size()));
    hb_buffer_guess_segment_properties(buffer.get());
    // Set after the guess, which supplies script and language but would make Hebrew or Arabic run
    // right to left.
    hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
    const auto& features = gdiFeatures();
    hb_shape(font.shapingFont(), buffer.get(), features.data(), unsigned(features.size()));

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
    run.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph glyph{infos[i].codepoint, infos[i].cluster, wholePixels(positions[i].x_advance),
                          wholePixels(positions[i].x_offset), wholePixels(positions[i].y_offset)};
        // Glyphs of one cluster add up at its first unit and the other units stay 0: a surrogate
        // pair drawn as one 12-pixel glyph gives 12, 0.
        run.unitAdvances[glyph.unit] += glyph.advance;
        run.glyphs.push_back(glyph);
    }
    return run;
}

}  // namespace pistevo::text
