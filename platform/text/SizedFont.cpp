#include "platform/text/SizedFont.h"

#include FT_TRUETYPE_TABLES_H
#include FT_GASP_H
#include <hb-ft.h>

#include <algorithm>
#include <cmath>

namespace pistevo::text {
namespace {

struct WindowsMetrics {
    long ascent;
    long descent;
};

// GDI takes ascent and descent from the OS/2 table's Windows values; faces
// without that table fall back to the horizontal header's.
WindowsMetrics windowsMetrics(FT_Face face)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return {os2->usWinAscent, os2->usWinDescent};
    return {face->ascender, -face->descender};
}

long scaled(long fontUnits, int ppem, int unitsPerEm) { return std::lround(double(fontUnits) * ppem / unitsPerEm); }

}  // namespace

std::unique_ptr<SizedFont> SizedFont::open(FT_Library library, const FontFile& file, int pixelsPerEm,
                                           std::string& error)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) {
        error = "cannot open font file " + file.path;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, pixelsPerEm) != 0) {
        FT_Done_Face(face);
        error = "font file " + file.path + " is not a scalable font";
        return nullptr;
    }
    return std::unique_ptr<SizedFont>(new SizedFont(face, pixelsPerEm));
}

int SizedFont::pixelsPerEmFor(FT_Face face, long logfontHeight)
{
    if (logfontHeight < 0)
        return int(-logfontHeight);
    const WindowsMetrics metrics = windowsMetrics(face);
    const long cell = metrics.ascent + metrics.descent;
    return std::max(1, int(scaled(logfontHeight, face->units_per_EM, int(cell))));
}

SizedFont::SizedFont(FT_Face face, int pixelsPerEm) : face(face), hbFont(hb_ft_font_create_referenced(face)), ppem(pixelsPerEm)
{
    // Advances as FreeType gives them for the default (hinted) load, which
    // are whole pixels: what GDI advances the pen by.
    hb_ft_font_set_load_flags(hbFont, FT_LOAD_DEFAULT);
    const WindowsMetrics metrics = windowsMetrics(face);
    ascentPx = int(scaled(metrics.ascent, ppem, face->units_per_EM));
    descentPx = int(scaled(metrics.descent, ppem, face->units_per_EM));
    smoothOnTrueColour = (FT_Get_Gasp(face, FT_UInt(ppem)) & FT_GASP_DO_GRAY) != 0;
}

SizedFont::~SizedFont()
{
    hb_font_destroy(hbFont);  // drops the face reference that HarfBuzz took
    FT_Done_Face(face);
}

const GlyphBitmap& SizedFont::glyph(uint32_t glyphId, GlyphMode mode)
{
    auto& cache = mode == GlyphMode::TwoLevel ? twoLevelGlyphs : smoothedGlyphs;
    auto found = cache.find(glyphId);
    if (found == cache.end())
        found = cache.emplace(glyphId, rasterise(glyphId, mode)).first;
    return found->second;
}

GlyphBitmap SizedFont::rasterise(uint32_t glyphId, GlyphMode mode)
{
    const bool twoLevel = mode == GlyphMode::TwoLevel;
    const FT_Int32 loadFlags = twoLevel ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    GlyphBitmap result;
    if (FT_Load_Glyph(face, glyphId, loadFlags) != 0 ||
        FT_Render_Glyph(face->glyph, twoLevel ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return result;  // an unloadable glyph draws as nothing

    const FT_Bitmap& bitmap = face->glyph->bitmap;
    result.left = face->glyph->bitmap_left;
    result.top = face->glyph->bitmap_top;
    result.width = int(bitmap.width);
    result.height = int(bitmap.rows);
    result.coverage.resize(size_t(result.width) * size_t(result.height));
    result.rowSpans.resize(size_t(result.height));
    for (int row = 0; row < result.height; ++row) {
        const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
        uint8_t* target = result.coverage.data() + size_t(row) * size_t(result.width);
        int first = result.width;
        int last = 0;
        for (int column = 0; column < result.width; ++column) {
            target[column] = twoLevel ? ((source[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0)
                                      : source[column];
            if (target[column] != 0) {
                first = std::min(first, column);
                last = column + 1;
                result.solid = result.solid && target[column] == 255;
            }
        }
        result.rowSpans[size_t(row)] = first < last ? std::pair<uint16_t, uint16_t>(uint16_t(first), uint16_t(last))
                                                    : std::pair<uint16_t, uint16_t>(0, 0);
    }
    return result;
}

}  // namespace pistevo::text
