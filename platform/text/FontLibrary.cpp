/*
 * Answers a LOGFONTW with a face opened at a pixel size, and keeps what it found. A request is
 * first looked up in `byRequest`; a miss resolves the name to a file, turns the height into an em
 * size, opens the face through `bySize` and sees that it has a fallback chain. `bySize` owns the
 * faces while `byRequest` only points at them, so different requests can share one face.
 */
#include "platform/text/FontLibrary.h"

#include "platform/win32/text.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <tuple>

namespace pistevo::text {
namespace {

// The face name as UTF-8, up to its terminator or the end of the field.
std::string FaceNameOf(const LOGFONTW& logfont)
{
    std::string result;
    for (size_t i = 0; i < LF_FACESIZE && logfont.lfFaceName[i] != 0; ++i) {
        uint32_t code = logfont.lfFaceName[i];
        const bool highSurrogate = code >= 0xD800 && code < 0xDC00;
        // The pair D83D DE00 becomes 10000 + (3D << 10) + 200 = 1F600 in hex; `++i` consumes the
        // second half, so the loop does not meet it again as an unpaired one.
        if (highSurrogate && i + 1 < LF_FACESIZE && logfont.lfFaceName[i + 1] >= 0xDC00 &&
            logfont.lfFaceName[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (logfont.lfFaceName[++i] - 0xDC00);
        else if (code >= 0xD800 && code < 0xE000)
            code = 0xFFFD;  // an unpaired surrogate names no face
        if (code < 0x80) {
            result += char(code);
        } else if (code < 0x800) {
            result += char(0xC0 | (code >> 6));
            result += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            result += char(0xE0 | (code >> 12));
            result += char(0x80 | ((code >> 6) & 0x3F));
            result += char(0x80 | (code & 0x3F));
        } else {
            result += char(0xF0 | (code >> 18));
            result += char(0x80 | ((code >> 12) & 0x3F));
            result += char(0x80 | ((code >> 6) & 0x3F));
            result += char(0x80 | (code & 0x3F));
        }
    }
    return result;
}

}  // namespace

FontLibrary& FontLibrary::Instance()
{
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary()
{
    if (FT_Init_FreeType(&freetype) != 0)
        freetype = nullptr;
}

FontLibrary::~FontLibrary()
{
    // The faces were opened from this FreeType instance, so they must go before it; left to member
    // destruction, `bySize` would be emptied only after FT_Done_FreeType.
    bySize.clear();
    if (freetype)
        FT_Done_FreeType(freetype);
}

void FontLibrary::AssertHeld([[maybe_unused]] const Lock& held) const
{
    assert(held.owns_lock() && held.mutex() == &mutex);
}

LayoutCache& FontLibrary::Layouts(const Lock& held)
{
    AssertHeld(held);
    return layoutCache;
}

size_t FontLibrary::FallbackListCount(const Lock& held) const
{
    AssertHeld(held);
    return fallbackLists.size();
}

SizedFont* FontLibrary::GetSizedFont(const Lock& held, const LOGFONTW& logfont, std::string& error)
{
    AssertHeld(held);
    if (!freetype) {
        error = "FreeType could not be initialised";
        return nullptr;
    }
    const RequestKey key = KeyOf(logfont);
    // A hit skips the name conversion and fontconfig. Failures are not stored, so a request that
    // found no face is resolved anew each time.
    if (auto found = byRequest.find(key); found != byRequest.end())
        return found->second;

    const std::string family = FaceNameOf(logfont);
    const FontResolution resolution = FontResolver::Resolve({family, key.bold, key.italic});
    if (!resolution.Ok()) {
        error = resolution.error;
        return nullptr;
    }
    const int ppem = PixelsPerEm(resolution, logfont.lfHeight, error);
    SizedFont* font = ppem > 0 ? Open(resolution, ppem, error) : nullptr;
    if (!font)
        return nullptr;
    // Heights 0 and -11 of one face name are different requests, but both give 11 pixels per em,
    // so the second finds the face already open and keeps the chain it has.
    if (!font->HasFallbacks())
        font->SetFallbacks(MakeFallbackChain({family, key.bold, key.italic}, resolution.file, ppem));
    byRequest.emplace(key, font);
    return font;
}

std::unique_ptr<FallbackChain> FontLibrary::MakeFallbackChain(const FontRequest& request, const FontFile& resolved,
                                                              int ppem)
{
    // fontconfig ranks the installed faces once per face, weight and slant;
    // every size of that face shares the list.
    const FallbackKey key{resolved.path, resolved.index, request.bold, request.italic};
    auto list = fallbackLists.find(key);
    if (list == fallbackLists.end())
        list = fallbackLists
                   .emplace(key, std::make_shared<const std::vector<FallbackFace>>(FontResolver::FallbacksFor(request)))
                   .first;
    // Fallback faces open at the main face's em size but with their own metrics. Open may add to
    // `bySize`, so the lock must be held whenever the chain runs this callback.
    return std::make_unique<FallbackChain>(list->second, [this, ppem](const FontFile& file) {
        std::string ignored;  // a face that cannot be opened is skipped
        return Open({file, {}, FaceMetrics::Own}, ppem, ignored);
    });
}

FontLibrary::RequestKey FontLibrary::KeyOf(const LOGFONTW& logfont)
{
    // The empty initialiser zeroes `face`, and copying stops at the terminator, so leftovers
    // behind it in the LOGFONTW cannot make equal names differ when operator< compares the whole
    // array.
    RequestKey key{{}, logfont.lfWeight >= FW_SEMIBOLD, logfont.lfItalic != 0, logfont.lfHeight};
    static_assert(std::tuple_size_v<decltype(key.face)> == LF_FACESIZE);
    for (size_t i = 0; i < LF_FACESIZE && logfont.lfFaceName[i] != 0; ++i) {
        const char16_t unit = logfont.lfFaceName[i];
        key.face[i] = unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit;
    }
    return key;
}

bool FontLibrary::RequestKey::operator<(const RequestKey& other) const
{
    // Any strict order will do: the map only finds requests again.
    if (const int faces = std::memcmp(face.data(), other.face.data(), sizeof(face)); faces != 0)
        return faces < 0;
    return std::tie(bold, italic, height) < std::tie(other.bold, other.italic, other.height);
}

int FontLibrary::PixelsPerEm(const FontResolution& resolution, long logfontHeight, std::string& error)
{
    const FontFile& file = resolution.file;
    // A negative height is the em size itself, so -13 gives 13. The final clamp yields at least 1,
    // which leaves 0 free to tell GetSizedFont that the face could not be opened.
    long ppem = logfontHeight == 0 ? kDefaultPixelsPerEm : -static_cast<long long>(logfontHeight);
    if (logfontHeight > 0) {
        // A cell height needs the face's own proportions.
        FT_Face face = nullptr;
        if (FT_New_Face(freetype, file.path.c_str(), file.index, &face) != 0) {
            error = "cannot open font file " + file.path;
            return 0;
        }
        ppem = SizedFont::PixelsPerEmFor(face, resolution.metrics, std::min<long>(logfontHeight, kMaxPixelsPerEm * 2));
        FT_Done_Face(face);
    }
    return int(std::clamp<long long>(ppem, 1, kMaxPixelsPerEm));
}

SizedFont* FontLibrary::Open(const FontResolution& resolution, int ppem, std::string& error)
{
    const FontFile& file = resolution.file;
    const SizeKey key{file.path, file.index, resolution.metrics, ppem};
    if (auto found = bySize.find(key); found != bySize.end())
        return found->second.get();
    std::unique_ptr<SizedFont> font = SizedFont::Open(freetype, file, resolution.metrics, ppem, error);
    if (!font)
        return nullptr;
    // Map nodes do not move and no entry is erased before the destructor, so the raw pointers
    // handed out and kept in `byRequest` stay valid as the map grows.
    return bySize.emplace(key, std::move(font)).first->second.get();
}

}  // namespace pistevo::text
