#pragma once
// One face at one pixel size: its GDI metrics, its HarfBuzz font for shaping,
// the glyphs rasterised so far and, for a face that a font asked for, the
// faces that fill in for the characters it lacks. Owned by the FontLibrary
// and never freed while the process runs, so pointers to it and to its glyphs
// stay valid.

#include "platform/text/FallbackChain.h"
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
    static std::unique_ptr<SizedFont> Open(FT_Library library, const FontFile& file, FaceMetrics metrics,
                                           int pixelsPerEm, std::string& error);
    ~SizedFont();
    SizedFont(const SizedFont&) = delete;
    SizedFont& operator=(const SizedFont&) = delete;

    // The em size that a LOGFONTW height asks for: a negative height is the em
    // size itself, a positive one the cell (ascent plus descent).
    static int PixelsPerEmFor(FT_Face face, FaceMetrics metrics, long logfontHeight);

    int PixelsPerEm() const { return ppem; }
    int Ascent() const { return ascentPx; }
    int Descent() const { return descentPx; }
    int LineHeight() const { return ascentPx + descentPx; }
    // The mode a 32-bit surface draws in, as the face's gasp table asks.
    GlyphMode TrueColourMode() const { return smoothOnTrueColour ? GlyphMode::Smoothed : GlyphMode::TwoLevel; }
    // The mode of this face's glyphs on a palettised surface (always two
    // levels) or on a 32-bit one.
    GlyphMode ModeOn(bool palettised) const { return palettised ? GlyphMode::TwoLevel : TrueColourMode(); }

    bool HasGlyph(char32_t character) const { return FT_Get_Char_Index(face, character) != 0; }
    // The face that draws `character`: this one where it has a glyph for it,
    // else the first fallback that has; this one again (with its missing
    // glyph) where no face has.
    SizedFont& FaceFor(char32_t character);
    bool HasFallbacks() const { return fallbacks != nullptr; }
    void SetFallbacks(std::unique_ptr<FallbackChain> chain) { fallbacks = std::move(chain); }

    hb_font_t* ShapingFont() const { return hbFont; }
    const GlyphBitmap& Glyph(uint32_t glyphId, GlyphMode mode);

private:
    SizedFont(FT_Face face, FaceMetrics metrics, int pixelsPerEm);
    GlyphBitmap Rasterise(uint32_t glyphId, GlyphMode mode);
    // Replaces a solid glyph's coverage by its bits.
    static void KeepAsBits(GlyphBitmap& glyph);

    FT_Face face;
    hb_font_t* hbFont;
    int ppem;
    FT_Int32 twoLevelLoad;  // the hinting of two-level glyphs
    int ascentPx = 0;
    int descentPx = 0;
    bool smoothOnTrueColour = false;
    std::unordered_map<uint32_t, GlyphBitmap> twoLevelGlyphs;
    std::unordered_map<uint32_t, GlyphBitmap> smoothedGlyphs;
    std::unique_ptr<FallbackChain> fallbacks;  // null for a face only ever used as a fallback
};

}  // namespace pistevo::text
