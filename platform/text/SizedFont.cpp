/*
 * Opens a scalable font file at one pixel size, derives its metrics and rasterises glyphs on
 * demand into one cache per mode. Open builds the object around a FreeType face that it then owns,
 * and the HarfBuzz font shares that face, so shaping and drawing work at the same size.
 * Rasterising goes through the face's single glyph slot, so a bitmap has to be copied out before
 * the next load.
 */
#include "platform/text/SizedFont.h"

#include FT_TRUETYPE_TABLES_H
#include FT_GASP_H
#include <hb-ft.h>

#include <algorithm>
#include <cmath>

namespace pistevo::text {
namespace {

// Ascent and descent in units of which `perEm` make an em.
struct VerticalMetrics {
    long ascent;
    long descent;
    int perEm;
};

// GDI takes ascent and descent from the OS/2 table's Windows values; faces
// without that table fall back to the horizontal header's. A stand-in for
// the dialog family takes that family's: one em and 0.21 em.
VerticalMetrics VerticalMetricsOf(FT_Face face, FaceMetrics metrics)
{
    if (metrics == FaceMetrics::DialogFamily)
        return {100, 21, 100};
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. A table whose two Windows values
    // are both zero is passed over as well, since it would give a line no height.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return {os2->usWinAscent, os2->usWinDescent, face->units_per_EM};
    // The horizontal header counts the descender as negative below the baseline, while
    // VerticalMetrics wants a positive descent.
    return {face->ascender, -face->descender, face->units_per_EM};
}

long Scaled(long fontUnits, int ppem, int unitsPerEm)
{
    return std::lround(double(fontUnits) * ppem / unitsPerEm);
}

}  // namespace

std::unique_ptr<SizedFont> SizedFont::Open(FT_Library library, const FontFile& file, FaceMetrics metrics,
                                           int pixelsPerEm, std::string& error)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) {
        error = "cannot open font file " + file.path;
        return nullptr;
    }
    // A width of 0 tells FreeType to use the height for both. No SizedFont owns the face yet, so a
    // failure here has to release it.
    if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, pixelsPerEm) != 0) {
        FT_Done_Face(face);
        error = "font file " + file.path + " is not a scalable font";
        return nullptr;
    }
    return std::unique_ptr<SizedFont>(new SizedFont(face, metrics, pixelsPerEm));
}

int SizedFont::PixelsPerEmFor(FT_Face face, FaceMetrics metrics, long logfontHeight)
{
    if (logfontHeight < 0)
        return int(-logfontHeight);
    const VerticalMetrics vertical = VerticalMetricsOf(face, metrics);
    const long cell = vertical.ascent + vertical.descent;
    // Scaled runs backwards here, from cell height to em: for the dialog family a height of 16
    // gives 16 * 100 / 121, rounded to 13. A height of 0 would give 0 and is raised to 1.
    return std::max(1, int(Scaled(logfontHeight, vertical.perEm, int(cell))));
}

// The face must already have its pixel size, as Open ensures, because HarfBuzz takes its scale
// from the face when the font is created.
SizedFont::SizedFont(FT_Face face, FaceMetrics metrics, int pixelsPerEm)
    : face(face),
      hbFont(hb_ft_font_create_referenced(face)),
      ppem(pixelsPerEm),
      // Vertical-only hinting snaps the dialog family's capitals to whole
      // pixels without the extra row that full hinting rounds them up to.
      twoLevelLoad(metrics == FaceMetrics::DialogFamily ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO)
{
    // Advances as FreeType gives them for the default (hinted) load, which
    // are whole pixels: what GDI advances the pen by. Whatever the glyphs'
    // hinting, texts keep these widths.
    hb_ft_font_set_load_flags(hbFont, FT_LOAD_DEFAULT);
    // The two values are rounded separately: the dialog family at 12 pixels per em gets ascent 12
    // and descent 3 (from 2.52), so its line height is 15.
    const VerticalMetrics vertical = VerticalMetricsOf(face, metrics);
    ascentPx = int(Scaled(vertical.ascent, ppem, vertical.perEm));
    descentPx = int(Scaled(vertical.descent, ppem, vertical.perEm));
    // For a face without a gasp table FT_Get_Gasp returns -1, which has all bits set, so such a
    // face is smoothed.
    smoothOnTrueColour = (FT_Get_Gasp(face, FT_UInt(ppem)) & FT_GASP_DO_GRAY) != 0;
}

SizedFont::~SizedFont()
{
    hb_font_destroy(hbFont);  // drops the face reference that HarfBuzz took
    FT_Done_Face(face);
}

SizedFont& SizedFont::FaceFor(char32_t character)
{
    if (HasGlyph(character) || fallbacks == nullptr)
        return *this;
    SizedFont* fallback = fallbacks->FaceFor(character);
    return fallback != nullptr ? *fallback : *this;
}

// Rasterises on the first request and keeps the result, the empty bitmap of a failed load
// included, so a failure isn't tried again. Adding to an unordered_map doesn't move its elements,
// so references returned earlier stay valid.
const GlyphBitmap& SizedFont::Glyph(uint32_t glyphId, GlyphMode mode)
{
    auto& cache = mode == GlyphMode::TwoLevel ? twoLevelGlyphs : smoothedGlyphs;
    auto found = cache.find(glyphId);
    if (found == cache.end())
        found = cache.emplace(glyphId, Rasterise(glyphId, mode)).first;
    return found->second;
}

GlyphBitmap SizedFont::Rasterise(uint32_t glyphId, GlyphMode mode)
{
    const bool twoLevel = mode == GlyphMode::TwoLevel;
    const FT_Int32 loadFlags = twoLevel ? twoLevelLoad : FT_LOAD_TARGET_NORMAL;
    GlyphBitmap result;
    if (FT_Load_Glyph(face, glyphId, loadFlags) != 0 ||
        FT_Render_Glyph(face->glyph, twoLevel ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return result;  // an unloadable glyph draws as nothing

    const FT_Bitmap& bitmap = face->glyph->bitmap;
    result.advance = int((face->glyph->advance.x + 32) >> 6);
    result.left = face->glyph->bitmap_left;
    result.top = face->glyph->bitmap_top;
    result.width = int(bitmap.width);
    result.height = int(bitmap.rows);
    result.coverage.resize(size_t(result.width) * size_t(result.height));
    result.rowSpans.resize(size_t(result.height));
    for (int row = 0; row < result.height; ++row) {
        // Rows are stepped by pitch, since FreeType may pad them beyond the bitmap's width.
        const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
        uint8_t* target = result.coverage.data() + size_t(row) * size_t(result.width);
        // These starting values leave first beyond last in a blank row, which then gets the empty
        // span 0, 0.
        int first = result.width;
        int last = 0;
        for (int column = 0; column < result.width; ++column) {
            // A two-level bitmap packs eight pixels to a byte, the leftmost in the highest bit:
            // column 10 is byte 1, mask 0x20. Expanding to 0 or 255 gives both modes the same
            // coverage format.
            target[column] = twoLevel ? ((source[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0) : source[column];
            if (target[column] != 0) {
                first = std::min(first, column);
                last = column + 1;
                // One partly covered pixel clears the flag for good, while blank pixels don't
                // affect it.
                result.solid = result.solid && target[column] == 255;
            }
        }
        result.rowSpans[size_t(row)] = first < last ? std::pair<uint16_t, uint16_t>(uint16_t(first), uint16_t(last))
                                                    : std::pair<uint16_t, uint16_t>(0, 0);
    }
    if (result.solid)
        KeepAsBits(result);
    return result;
}

// Packs coverage into 64-bit words, the leftmost pixel in the lowest bit, with each row starting
// on a new word. A width of 70 takes two words a row, and column 65 is bit 1 of the second.
void SizedFont::KeepAsBits(GlyphBitmap& glyph)
{
    glyph.wordsPerRow = (glyph.width + 63) / 64;
    glyph.bits.assign(size_t(glyph.wordsPerRow) * size_t(glyph.height), 0);
    for (int row = 0; row < glyph.height; ++row) {
        const uint8_t* covered = glyph.coverage.data() + size_t(row) * size_t(glyph.width);
        uint64_t* words = glyph.bits.data() + size_t(row) * size_t(glyph.wordsPerRow);
        for (int column = 0; column < glyph.width; ++column) {
            if (covered[column] != 0)
                words[column / 64] |= uint64_t{1} << (column % 64);
        }
    }
    // From here on a solid glyph has only its bits, so readers must check solid before using
    // coverage or rowSpans.
    glyph.coverage = {};
    glyph.rowSpans = {};
}

}  // namespace pistevo::text
