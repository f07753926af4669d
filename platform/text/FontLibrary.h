#pragma once
// The process's text engine state: the FreeType library, resolved faces,
// faces opened at each size, and the layout cache. Every member is used with
// the library's lock held (`Lock`), so that fonts and caches can be shared by
// every device context, whichever thread draws.

#include "platform/text/FontResolver.h"
#include "platform/text/LayoutCache.h"
#include "platform/text/SizedFont.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

struct LOGFONTW;

namespace pistevo::text {

class FontLibrary {
public:
    using Lock = std::unique_lock<std::mutex>;

    static FontLibrary& Instance();
    Lock Acquire() { return Lock(mutex); }

    // The face and size a LOGFONTW asks for, opened once and kept for the
    // life of the process; null with a message when no face can be loaded.
    SizedFont* GetSizedFont(const Lock& held, const LOGFONTW& logfont, std::string& error);
    LayoutCache& Layouts(const Lock& held);
    // How many lists of fallback faces fontconfig was asked for so far.
    size_t FallbackListCount(const Lock& held) const;

    // The em size GDI uses for a height of 0.
    static constexpr int kDefaultPixelsPerEm = 11;
    // Sizes beyond this are drawn at it: larger glyphs would only exhaust memory.
    static constexpr int kMaxPixelsPerEm = 2048;

private:
    FontLibrary();
    ~FontLibrary();

    // Face name as given (up to its terminator, A-Z lowered), bold, italic,
    // height: read straight from the LOGFONTW, so that a font made again,
    // as every new text piece does, converts nothing and allocates nothing.
    struct RequestKey {
        std::array<char16_t, 32> face;
        bool bold;
        bool italic;
        long height;

        bool operator<(const RequestKey& other) const;
    };
    using SizeKey = std::tuple<std::string, int, FaceMetrics, int>;  // path, index, metrics, em size
    using FallbackKey = std::tuple<std::string, int, bool, bool>;    // path, index, bold, italic

    static RequestKey KeyOf(const LOGFONTW& logfont);
    int PixelsPerEm(const FontResolution& resolution, long logfontHeight, std::string& error);
    SizedFont* Open(const FontResolution& resolution, int ppem, std::string& error);
    // The faces that fill in for `resolved`, the face `request` found, at `ppem`.
    std::unique_ptr<FallbackChain> MakeFallbackChain(const FontRequest& request, const FontFile& resolved, int ppem);
    void AssertHeld(const Lock& held) const;

    std::mutex mutex;
    FT_Library freetype = nullptr;
    std::map<RequestKey, SizedFont*> byRequest;
    std::map<SizeKey, std::unique_ptr<SizedFont>> bySize;
    std::map<FallbackKey, std::shared_ptr<const std::vector<FallbackFace>>> fallbackLists;
    LayoutCache layoutCache;
};

}  // namespace pistevo::text
