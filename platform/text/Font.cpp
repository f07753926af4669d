/*
 * Ties a GDI font object to a sized font obtained from the font library. Create is the one path to
 * a new object, for stock fonts as well, and the object keeps the LOGFONTW it was asked for, which
 * Describe hands back unchanged.
 */
#include "platform/text/Font.h"

#include "platform/gdi/GdiObject.h"
#include "platform/text/FontLibrary.h"
#include "platform/win32/gdi.h"

#include <cstring>
#include <new>
#include <string_view>

namespace pistevo::text {
namespace {

LOGFONTW StockLogfont(long height, long weight, std::u16string_view face)
{
    LOGFONTW result{};
    result.lfHeight = height;
    result.lfWeight = weight;
    // `copy` writes no terminator; the zeroed record supplies it, as at most LF_FACESIZE - 1 units
    // are written.
    face.copy(result.lfFaceName, LF_FACESIZE - 1);
    return result;
}

}  // namespace

Font::Font(const LOGFONTW& logfont, SizedFont& sized, bool stock)
    : GdiObject(gdi::ObjectKind::Font, stock), logfont(logfont), sized(&sized)
{
}

Font* Font::Create(const LOGFONTW& logfont, bool stock)
{
    FontLibrary& library = FontLibrary::Instance();
    const FontLibrary::Lock lock = library.Acquire();
    std::string error;
    SizedFont* sized = library.GetSizedFont(lock, logfont, error);
    if (!sized)
        return nullptr;
    return new (std::nothrow) Font(logfont, *sized, stock);
}

gdi::GdiObject* Font::MakeStock(int id)
{
    switch (id) {
    case DEFAULT_GUI_FONT:
        // By GDI's convention a negative height is the character height, here 11 pixels, and a
        // positive one, as for SYSTEM_FONT, the cell height.
        return Create(StockLogfont(-11, FW_NORMAL, u"MS Shell Dlg"), true);
    case SYSTEM_FONT:
        return Create(StockLogfont(16, FW_BOLD, u"System"), true);
    default:
        return nullptr;
    }
}

Font* Font::FromHandle(HGDIOBJ handle)
{
    return static_cast<Font*>(gdi::GdiObject::FromHandle(handle, gdi::ObjectKind::Font));
}

int Font::Describe(int size, void* out) const
{
    // A null `out` asks for the size needed; a buffer too small gets 0 and is left untouched.
    constexpr int kRecordSize = int(sizeof(LOGFONTW));
    if (out == nullptr)
        return kRecordSize;
    if (size < kRecordSize)
        return 0;
    std::memcpy(out, &logfont, sizeof(LOGFONTW));
    return kRecordSize;
}

}  // namespace pistevo::text
