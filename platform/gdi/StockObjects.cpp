#include "platform/gdi/StockObjects.h"

#include "platform/gdi/Brush.h"

#include <atomic>

namespace gdi {

namespace {

std::atomic<StockFontMaker> fontMaker{nullptr};

GdiObject* StockFont(int id)
{
    // Made at most once per id; the maker is asked again only while it was not yet set.
    static std::atomic<GdiObject*> fonts[2]{};
    std::atomic<GdiObject*>& slot = fonts[id == SYSTEM_FONT ? 0 : 1];
    if (GdiObject* font = slot.load())
        return font;
    StockFontMaker maker = fontMaker.load();
    if (maker == nullptr)
        return nullptr;
    GdiObject* made = maker(id);
    GdiObject* expected = nullptr;
    if (made != nullptr && !slot.compare_exchange_strong(expected, made))
        return expected;  // another thread won; stock objects are never freed, so the spare stays unused
    return made;
}

}  // namespace

void SetStockFontMaker(StockFontMaker maker)
{
    fontMaker.store(maker);
}

GdiObject* StockObject(int id)
{
    // Never destroyed: a context may still hold one when the process ends.
    static Brush& white = *new Brush(RGB(255, 255, 255), true);
    static Brush& black = *new Brush(RGB(0, 0, 0), true);
    static Brush& hollow = *new Brush(RGB(0, 0, 0), true, true);
    switch (id) {
    case WHITE_BRUSH:
        return &white;
    case BLACK_BRUSH:
        return &black;
    case NULL_BRUSH:
        return &hollow;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
        return StockFont(id);
    default:
        return nullptr;
    }
}

}  // namespace gdi
