#pragma once
// One face at one pixel size: its GDI metrics, its HarfBuzz font for shaping
// and the glyphs rasterised so far. Owned by the FontLibrary and never freed
// while the process runs, so pointers to it and to its glyphs stay valid.

#include "platform/text/FontResolver.h"
#include "platform/text/GlyphBitmap.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace pistevo::text {

class SizedFont {
public:
    // Opens the file at `pixelsPerEm`, measured and hinted as `metrics`
    // says; null with a message in `error` when the file is missing or is
    // no scalable font.
    static std::unique_ptr<SizedFont> open(FT_Library library, const FontFile& file, FaceMetrics metrics,
                                           int pixelsPerEm, std::string& error);
    ~SizedFont();
    SizedFont(const SizedFont&) = delete;
    SizedFont& operator=(const SizedFont&) = delete;

    // The em size that a LOGFONTW height asks for: a negative height is the em
    // size itself, a positive one the cell (ascent plus descent).
    static int pixelsPerEmFor(FT_Face face, FaceMetrics metrics, long logfontHeight);

    int pixelsPerEm() const { return ppem; }
    int ascent() const { return ascentPx; }
    int descent() const { return descentPx; }
    int lineHeight() const { return ascentPx + descentPx; }
    // The mode a 32-bit surface draws in, as the face's gasp table asks.
    GlyphMode trueColourMode() const { return smoothOnTrueColour ? GlyphMode::Smoothed : GlyphMode::TwoLevel; }

    hb_font_t* shapingFont() const { return hbFont; }
    const GlyphBitmap& glyph(uint32_t glyphId, GlyphMode mode);

private:
    SizedFont(FT_Face face, FaceMetrics metrics, int pixelsPerEm);
    GlyphBitmap rasterise(uint32_t glyphId, GlyphMode mode);

    FT_Face face;
    hb_font_t* hbFont;
    int ppem;
    FT_Int32 twoLevelLoad;  // the hinting of two-level glyphs
    int ascentPx = 0;
    int descentPx = 0;
    bool smoothOnTrueColour = false;
    std::unordered_map<uint32_t, GlyphBitmap> twoLevelGlyphs;
    std::unordered_map<uint32_t, GlyphBitmap> smoothedGlyphs;
};

}  // namespace pistevo::text
