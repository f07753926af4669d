#include "platform/text/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace pistevo::text {
namespace {

// Liberation Sans has Arial's metrics. No free face matches "Microsoft Sans
// Serif", and fontconfig's own choice for it is much wider, which would make
// texts scroll that fit on the real screen; Arial's widths are the closer
// stand-in, and it takes the dialog family's vertical metrics (FaceMetrics).
// An unnamed face is treated like the default GUI face.
constexpr std::string_view kStandIn = "Liberation Sans";
// Entries must be in lower case, since isDialogFamily lowers the name before it searches here.
constexpr std::array<std::string_view, 3> kDialogFamily = {"", "microsoft sans serif", "ms shell dlg"};

std::string Lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
const FcChar8* FcText(const std::string& text)
{
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

}  // namespace

std::string FontResolver::SubstituteFor(std::string_view family)
{
    const bool hasStandIn = Lowered(family) == "arial" || IsDialogFamily(family);
    return hasStandIn ? std::string(kStandIn) : std::string(family);
}

bool FontResolver::IsDialogFamily(std::string_view family)
{
    const std::string key = Lowered(family);
    return std::find(kDialogFamily.begin(), kDialogFamily.end(), key) != kDialogFamily.end();
}

bool FontResolver::IsInstalled(const std::string& family)
{
    if (family.empty())
        return false;
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, FcText(family));
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    return fonts && fonts->nfont > 0;
}

FontResolver::Pattern FontResolver::PatternFor(const FontRequest& request, FaceMetrics& metrics)
{
    const bool installed = IsInstalled(request.family);
    const std::string family = installed ? request.family : SubstituteFor(request.family);
    metrics = !installed && IsDialogFamily(request.family) ? FaceMetrics::DialogFamily : FaceMetrics::Own;

    Pattern pattern(FcPatternCreate());
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, FcText(family));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

FontResolution FontResolver::Resolve(const FontRequest& request)
{
    if (!FcInit())
        return {{}, "fontconfig could not be initialised"};
    FaceMetrics metrics = FaceMetrics::Own;
    const Pattern pattern = PatternFor(request, metrics);

    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* path = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch)
        return {{}, "no font file matches \"" + request.family + "\""};
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    return {{reinterpret_cast<const char*>(path), index}, {}, metrics};
}

std::vector<FallbackFace> FontResolver::FallbacksFor(const FontRequest& request)
{
    std::vector<FallbackFace> faces;
    if (!FcInit())
        return faces;
    FaceMetrics metrics = FaceMetrics::Own;
    const Pattern pattern = PatternFor(request, metrics);
    FcResult result = FcResultNoMatch;
    // Trimmed: a face whose characters the faces before it all cover adds
    // nothing, so the list is as short as the coverage allows.
    std::unique_ptr<FcFontSet, FontSetDeleter> sorted(FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result));
    if (!sorted)
        return faces;
    for (int i = 0; i < sorted->nfont; ++i) {
        const FcPattern* font = sorted->fonts[i];
        FcChar8* path = nullptr;
        FcCharSet* coverage = nullptr;
        FcBool scalable = FcFalse;
        int index = 0;
        // Only outlines can be drawn at every size.
        if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch ||
            FcPatternGetCharSet(font, FC_CHARSET, 0, &coverage) != FcResultMatch ||
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
            continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        faces.push_back({{reinterpret_cast<const char*>(path), index},
                         std::shared_ptr<FcCharSet>(FcCharSetCopy(coverage), FcCharSetDestroy)});
    }
    return faces;
}

}  // namespace pistevo::text
