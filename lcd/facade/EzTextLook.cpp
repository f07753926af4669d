#include "lcd/facade/EzTextLook.h"

#include "lcd/facade/EzLcdCodes.h"

namespace {

constexpr int kTransparent = 1;
constexpr int kOpaque = 2;

// The monochrome screen's small sizes read best in the narrower sans face;
// its static texts paint their box so that a later, overlapping text covers
// an earlier one cleanly.
constexpr const WCHAR* kMonoFace = u"Microsoft Sans Serif";
constexpr const WCHAR* kArial = u"Arial";

}  // namespace

std::optional<EzTextLook> MonoTextLook(int objectType)
{
    switch (objectType) {
    case EZ_STREAMING_TEXT:
        return EzTextLook{kMonoFace, std::nullopt};
    case EZ_STATIC_TEXT:
        return EzTextLook{kMonoFace, kOpaque};
    case EZ_FITTED_TEXT:
        return EzTextLook{kArial, kTransparent};
    default:
        return std::nullopt;
    }
}

std::optional<EzTextLook> ColorTextLook(int objectType)
{
    switch (objectType) {
    case EZ_STREAMING_TEXT:
        return EzTextLook{kArial, std::nullopt};
    case EZ_STATIC_TEXT:
    case EZ_FITTED_TEXT:
        return EzTextLook{kArial, kTransparent};
    default:
        return std::nullopt;
    }
}
