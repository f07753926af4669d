// Which changes make a drawable count as changed (so that its page is drawn
// and sent again): a setter given a new value does, the value it already
// holds does not; a collection or page has changed when any child has.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "lcd/objects/CLCDBitmap.h"
#include "lcd/objects/CLCDIcon.h"
#include "lcd/objects/CLCDPage.h"
#include "lcd/objects/CLCDText.h"

namespace {

struct SetterCase {
    const char* name;
    // Applies the value the fresh text already holds, then a new one.
    std::function<void(CLCDText&)> same;
    std::function<void(CLCDText&)> changed;
};

// A text as a page holds it: placed, sized, with a text and a font.
std::unique_ptr<CLCDText> PlacedText()
{
    auto text = std::make_unique<CLCDText>();
    text->Initialize();
    text->SetOrigin(10, 20);
    text->SetSize(100, 14);
    text->SetText(u"118.70");
    text->ClearChanged();
    return text;
}

const SetterCase kSetters[] = {
    {"origin", [](CLCDText& t) { t.SetOrigin(10, 20); }, [](CLCDText& t) { t.SetOrigin(11, 20); }},
    {"size", [](CLCDText& t) { t.SetSize(100, 14); }, [](CLCDText& t) { t.SetSize(100, 15); }},
    {"visibility", [](CLCDText& t) { t.SetVisible(TRUE); }, [](CLCDText& t) { t.SetVisible(FALSE); }},
    {"inversion", [](CLCDText& t) { t.SetInverted(FALSE); }, [](CLCDText& t) { t.SetInverted(TRUE); }},
    {"logical origin", [](CLCDText& t) { t.SetLogicalOrigin(0, 0); }, [](CLCDText& t) { t.SetLogicalOrigin(-1, 0); }},
    {"background mode", [](CLCDText& t) { t.SetBackgroundMode(TRANSPARENT); },
     [](CLCDText& t) { t.SetBackgroundMode(OPAQUE); }},
    {"foreground colour", [](CLCDText& t) { t.SetForegroundColor(0x00FFFFFF); },
     [](CLCDText& t) { t.SetForegroundColor(0x000000FF); }},
    {"background colour", [](CLCDText& t) { t.SetBackgroundColor(0); },
     [](CLCDText& t) { t.SetBackgroundColor(0x00323232); }},
    {"text", [](CLCDText& t) { t.SetText(u"118.70"); }, [](CLCDText& t) { t.SetText(u"121.50"); }},
    {"alignment", [](CLCDText& t) { t.SetAlignment(DT_LEFT); }, [](CLCDText& t) { t.SetAlignment(DT_RIGHT); }},
    {"left margin", [](CLCDText& t) { t.SetLeftMargin(0); }, [](CLCDText& t) { t.SetLeftMargin(3); }},
    {"word wrap", [](CLCDText& t) { t.SetWordWrap(FALSE); }, [](CLCDText& t) { t.SetWordWrap(TRUE); }},
    {"font", [](CLCDText&) {}, [](CLCDText& t) { t.SetFontPointSize(12); }},
};

TEST(ChangeMarksTest, ANewValueMarksTheTextAndTheValueItHoldsDoesNot)
{
    for (const SetterCase& c : kSetters) {
        auto text = PlacedText();
        c.same(*text);
        EXPECT_FALSE(text->HasChanged()) << c.name << ": the value it holds";
        c.changed(*text);
        EXPECT_TRUE(text->HasChanged()) << c.name << ": a new value";
        text->ClearChanged();
        EXPECT_FALSE(text->HasChanged()) << c.name << ": after the draw";
    }
}

TEST(ChangeMarksTest, APageHasChangedWhenAChildOrItsBackgroundHas)
{
    auto text = PlacedText();
    CLCDIcon icon;
    CLCDPage page;
    EXPECT_TRUE(page.HasChanged()) << "a new page";
    page.AddObject(text.get());
    page.AddObject(&icon);
    page.ClearChanged();
    EXPECT_FALSE(page.HasChanged());
    EXPECT_FALSE(text->HasChanged()) << "clearing the page clears its children";

    text->SetText(u"121.50");
    EXPECT_TRUE(page.HasChanged()) << "a child's new text";
    page.ClearChanged();

    // A hidden child's changes do not show, but hiding it does.
    icon.SetVisible(FALSE);
    EXPECT_TRUE(page.HasChanged());
    page.ClearChanged();

    const HBITMAP picture = reinterpret_cast<HBITMAP>(0x1);
    page.SetBackgroundBitmap(picture);
    EXPECT_TRUE(page.HasChanged()) << "a background picture";
    page.ClearChanged();
    page.SetBackgroundBitmap(picture);
    EXPECT_FALSE(page.HasChanged()) << "the same picture again";
}

}  // namespace
