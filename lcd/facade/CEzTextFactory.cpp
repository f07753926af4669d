/*
 * Builds text and icon objects and appends them to a page, which then owns them. A text call first
 * looks up the look for its object type and returns null before building anything if there is
 * none. Otherwise it bundles the look, the size settings and the caller's values into one
 * TextRequest, from which either the streaming or the static builder sets up the object. A
 * unique_ptr holds each object until the page has it.
 */
#include "lcd/facade/CEzTextFactory.h"

#include <memory>
#include <optional>

#include "lcd/facade/CEzLcdPage.h"
#include "lcd/facade/EzLcdCodes.h"
#include "lcd/facade/EzTextLook.h"
#include "lcd/facade/EzTextSize.h"
#include "lcd/objects/CLCDIcon.h"
#include "lcd/objects/CLCDStreamingText.h"
#include "lcd/objects/CLCDText.h"

namespace {

constexpr int kIconSize = 16;

// One request, resolved against the device's tables.
struct TextRequest {
    int objectType;
    EzTextLook look;
    // Refers to the size settings without copying them, so a request must not outlive the call it
    // is made for.
    const EzTextSize& size;
    int alignment;
    int width;
    // Empty means SetFontWeight is not called and the object keeps the weight it has.
    std::optional<int> fontWeight;
};

// The font is set face first, then weight, then size: each setter rebuilds the
// font from the current one, so the last three steps leave exactly these.
std::unique_ptr<CLCDBase> MakeStaticText(const TextRequest& request)
{
    auto text = std::make_unique<CLCDText>();
    text->Initialize();
    text->SetOrigin(0, 0);
    text->SetFontFaceName(request.look.faceName);
    text->SetAlignment(static_cast<UINT>(request.alignment));
    if (request.look.backgroundMode) {
        text->SetBackgroundMode(*request.look.backgroundMode);
    }
    text->SetText(kEzStartText);
    if (request.fontWeight) {
        text->SetFontWeight(*request.fontWeight);
    }
    text->SetSize(request.width, request.size.height);
    text->SetFontPointSize(request.size.fontPoints);
    text->SetLogicalOrigin(0, request.size.logicalY);
    // Static and fitted texts are both built here as CLCDText, so the stored type is what lets
    // CEzLcd::SetText tell them apart.
    text->SetObjectType(request.objectType);
    return text;
}

std::unique_ptr<CLCDBase> MakeStreamingText(const TextRequest& request)
{
    auto text = std::make_unique<CLCDStreamingText>();
    text->Initialize();
    text->SetOrigin(0, 0);
    text->SetFontFaceName(request.look.faceName);
    text->fitAlignment = static_cast<UINT>(request.alignment);
    text->SetText(kEzStartText);
    text->SetGapText(kEzGapText);
    text->startDelay = kEzStartDelay;
    // Speed and step threshold are overwritten only where the size class gives a value; otherwise
    // the object's own initial values stay.
    if (request.size.speed) {
        text->speed = *request.size.speed;
    }
    if (request.size.stepThreshold) {
        text->stepThreshold = *request.size.stepThreshold;
    }
    if (request.fontWeight) {
        text->SetFontWeight(*request.fontWeight);
    }
    text->SetSize(request.width, request.size.height);
    text->SetFontPointSize(request.size.fontPoints);
    text->SetLogicalOrigin(0, request.size.logicalY);
    text->SetObjectType(EZ_STREAMING_TEXT);
    return text;
}

CLCDBase* AddToPage(CEzLcdPage& page, std::unique_ptr<CLCDBase> object)
{
    // The page owns the object only once it is in the list.
    page.AddObject(object.get());
    return object.release();
}

CLCDBase* AddText(CEzLcdPage& page, const TextRequest& request)
{
    if (request.objectType == EZ_STREAMING_TEXT) {
        return AddToPage(page, MakeStreamingText(request));
    }
    // Takes every type but streaming, which is sound only because both callers have already turned
    // away types without a look.
    return AddToPage(page, MakeStaticText(request));
}

}  // namespace

CLCDBase* CEzTextFactory::AddMonoText(CEzLcdPage& page, int objectType, int sizeCode, int alignment, int width)
{
    std::optional<EzTextLook> look = MonoTextLook(objectType);
    if (!look) {
        return nullptr;
    }
    const EzTextSize& size = MonoTextSize(sizeCode);
    // The weight comes from the size class here, and may be empty; the colour path always passes
    // the caller's.
    return AddText(page, {objectType, *look, size, alignment, width, size.fontWeight});
}

CLCDBase* CEzTextFactory::AddColorText(CEzLcdPage& page, int objectType, int sizeCode, int alignment, int width,
                                       int fontWeight)
{
    std::optional<EzTextLook> look = ColorTextLook(objectType);
    if (!look) {
        return nullptr;
    }
    return AddText(page, {objectType, *look, ColorTextSize(sizeCode), alignment, width, fontWeight});
}

CLCDIcon* CEzTextFactory::AddIcon(CEzLcdPage& page, HICON icon)
{
    auto object = std::make_unique<CLCDIcon>();
    object->Initialize();
    object->SetOrigin(0, 0);
    object->SetSize(kIconSize, kIconSize);
    object->SetIcon(icon, kIconSize, kIconSize);
    // With this type, CEzLcd::SetText refuses the object instead of casting it to a text.
    object->SetObjectType(EZ_ICON);
    // Adds the icon directly, since AddToPage would return it as a plain CLCDBase pointer.
    page.AddObject(object.get());
    return object.release();
}
