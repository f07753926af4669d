// Whole pages, drawn as the output draws a frame (BeginDraw, ClearScreen, the
// page, EndDraw, GetDeviceBitmap), against reviewed golden pictures.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lcd/objects/CLCDIcon.h"
#include "lcd/objects/CLCDPage.h"
#include "lcd/objects/CLCDText.h"
#include "lcd/surfaces/CLCDGfxColor.h"
#include "lcd/surfaces/CLCDGfxMono.h"
#include "tests/support/AppletBackground.h"
#include "tests/support/Golden.h"
#include "tests/support/ScreenImage.h"

namespace pistevo::test {
namespace {

// Rows are filled by position, so the order of these members is part of every call to AddText. A
// row that leaves out the colour is drawn white.
struct TextRow {
    const char16_t* face;
    int points;
    int x, y, width, height;
    const char16_t* content;
    COLORREF color = 0x00FFFFFF;
};

// Owns what it adds, as the facade's page does.
class OwningPage : public CLCDPage {
public:
    // The handles are destroyed here, while the drawables still exist: a destructor's body runs
    // before the members, and so before owned, are taken down.
    ~OwningPage() override
    {
        for (HICON icon : icons)
            DestroyIcon(icon);
    }

    void AddText(const TextRow& row)
    {
        auto text = std::make_unique<CLCDText>();
        text->Initialize();
        text->SetFontFaceName(row.face);
        text->SetSize(row.width, row.height);
        text->SetFontPointSize(row.points);
        text->SetOrigin(row.x, row.y);
        text->SetForegroundColor(row.color);
        text->SetText(row.content);
        Own(std::move(text));
    }

    CLCDIcon& AddIcon(WORD resource, int x, int y)
    {
        // Loaded without LR_SHARED, so the handle belongs to the caller and has to be destroyed
        // with the page.
        const auto icon =
            static_cast<HICON>(LoadImageW(AppletResources(), MAKEINTRESOURCEW(resource), IMAGE_ICON, 16, 16, 0));
        // An EXPECT, because an ASSERT returns without a value and cannot stand in a function that
        // returns a reference.
        EXPECT_NE(icon, nullptr) << "icon " << resource;
        icons.push_back(icon);
        auto object = std::make_unique<CLCDIcon>();
        object->Initialize();
        object->SetSize(16, 16);
        object->SetIcon(icon, 16, 16);
        object->SetOrigin(x, y);
        // Taken before the move empties the pointer. The object itself stays where it is on the
        // heap, so the reference holds as long as the page does.
        CLCDIcon& added = *object;
        Own(std::move(object));
        return added;
    }

private:
    void Own(std::unique_ptr<CLCDBase> object)
    {
        // The page gets the raw pointer first; after the move, object.get() would be null.
        AddObject(object.get());
        owned.push_back(std::move(object));
    }

    std::vector<std::unique_ptr<CLCDBase>> owned;
    std::vector<HICON> icons;
};

// The surface must be initialised already. The image is read after EndDraw, from the finished
// frame.
template <typename Surface>
RgbImage Frame(Surface& surface, CLCDPage& page)
{
    surface.BeginDraw();
    surface.ClearScreen();
    page.OnDraw(surface);
    surface.EndDraw();
    return ImageOfSurface(surface);
}

TEST(PageGolden, MonochromePageWithTextsAndTheArrowMarksCutAtTheBottomEdge)
{
    CLCDGfxMono surface;
    ASSERT_EQ(surface.Initialize(), S_OK);
    OwningPage page;
    page.AddText({u"Microsoft Sans Serif", 8, 0, 0, 128, 13, u"12.Kutaisi"});
    page.AddText({u"Microsoft Sans Serif", 7, 128, 0, 32, 12, u"UGKO"});
    page.AddText({u"Arial", 7, 80, 13, 25, 12, u"TWR:"});
    // The mark is 16 rows high and the screen ends at row 43, so from y 40 only its top three rows
    // are visible.
    page.AddIcon(142, 140, 40);
    page.AddIcon(150, 98, 40);
    // An inverted mark shows its whole square, the transparent parts included.
    page.AddIcon(142, 0, 20).SetInverted(TRUE);
    EXPECT_TRUE(MatchesGolden(Frame(surface, page), "tests/lcd/objects/golden/page_mono.png"));
}

TEST(PageGolden, ColourPageWithTextsOverTheBackgroundPicture)
{
    CLCDGfxColor surface;
    ASSERT_EQ(surface.Initialize(), S_OK);
    AppletBackground background;
    ASSERT_NE(background.Handle(), nullptr);
    OwningPage page;
    page.SetBackgroundBitmap(background.Handle());
    page.AddText({u"Arial", 16, 2, 2, 270, 24, u"12.Kutaisi"});
    page.AddText({u"Arial", 12, 272, 5, 48, 19, u"UGKO", 0x007F7F7F});
    // A COLORREF keeps red in its lowest byte, so 0x0000FFFF is yellow and 0x0000FF00 green. With
    // the page's origin at y 100, these two rows start at y 160.
    page.AddText({u"Arial", 12, 2, 60, 60, 19, u"TWR:", 0x0000FFFF});
    page.AddText({u"Arial", 12, 64, 60, 120, 19, u"134.000", 0x0000FF00});
    // The page's origin moves the texts, never the background.
    page.SetOrigin(0, 100);
    EXPECT_TRUE(MatchesGolden(Frame(surface, page), "tests/lcd/objects/golden/page_colour.png"));
}

}  // namespace
}  // namespace pistevo::test
