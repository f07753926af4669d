// Kept texts (CreateTextLayoutW, DrawTextLayoutW): drawn again unchanged they
// use their kept layout without looking their units up; whatever changes that
// the layout depends on lays them out again; and every draw shows what
// DrawTextExW and a layout made from nothing show.

#include "TextSurface.h"

#include "platform/text/FontLibrary.h"
#include "platform/text/TextPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace pistevo::text;

namespace {

constexpr UINT kFlags = DT_NOPREFIX;
const std::u16string kText = u"Kutaisi Senaki 42\u00B010'37\"";

// A negative height asks for the size of the em, and weight 0 leaves the weight to the font
// mapper. The zeroed LOGFONTW keeps the copied face name terminated. The caller owns the handle.
HFONT Arial(long height, long weight = 0)
{
    LOGFONTW logfont{};
    logfont.lfHeight = height;
    logfont.lfWeight = weight;
    std::u16string(u"Arial").copy(logfont.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&logfont);
}

// The count belongs to the library's one instance and carries on from test to test, so the tests
// compare two readings and expect no absolute value. The lock is held just for the reading.
size_t Lookups()
{
    FontLibrary& library = FontLibrary::Instance();
    const FontLibrary::Lock lock = library.Acquire();
    return library.Layouts(lock).Lookups();
}

// One call's arguments, the same for the kept text and for DrawTextExW.
struct Call {
    long height = -16;
    long weight = 0;
    RECT rect{4, 3, 150, 60};
    UINT format = kFlags;
    int leftMargin = 0;
    int rightMargin = 0;
    int backgroundMode = TRANSPARENT;
    POINT viewport{0, 0};
};

class KeptTextTest : public testing::Test {
protected:
    void TearDown() override
    {
        DeleteObject(kept);
        // The DC gets its first font back before the loop deletes the others, because GDI does not
        // delete a font while it is selected.
        SelectObject(surface.dc, previousFont);
        for (HFONT font : fonts)
            DeleteObject(font);
    }

    // Makes a new font handle on every call, even for the same height and weight. A repeated draw
    // therefore keeps its layout only if the font is recognised by what it describes, not by its
    // handle. The fonts live until TearDown, since the newest stays selected and DrawFresh reads
    // it back through fonts.back().
    void Select(const Call& call)
    {
        HFONT font = Arial(call.height, call.weight);
        ASSERT_NE(font, nullptr);
        fonts.push_back(font);
        HGDIOBJ previous = SelectObject(surface.dc, font);
        // Later calls get back a font made here; just the first one returns the font the DC came
        // with.
        if (previousFont == nullptr)
            previousFont = previous;
        SetBkMode(surface.dc, call.backgroundMode);
        SetBkColor(surface.dc, RGB(30, 60, 90));
        SetViewportOrgEx(surface.dc, call.viewport.x, call.viewport.y, nullptr);
    }

    // What the call drew on a black surface, through the kept text or
    // through DrawTextExW.
    std::vector<uint32_t> Draw(const Call& call, bool throughKept)
    {
        Select(call);
        // Clears what the draw before left, so the returned pixels show this call alone.
        surface.Fill(0);
        RECT rect = call.rect;
        DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, call.leftMargin, call.rightMargin, 0};
        const int height = throughKept
                               ? DrawTextLayoutW(surface.dc, kept, &rect, call.format, &params)
                               : DrawTextExW(surface.dc, kText.c_str(), int(kText.size()), &rect, call.format, &params);
        EXPECT_GT(height, 0);
        // The fields start at 0, so the full length here shows that the call filled it in.
        EXPECT_EQ(params.uiLengthDrawn, kText.size());
        return surface.Pixels();
    }

    // The same call painted from a layout made here, shared with no cache.
    std::vector<uint32_t> DrawFresh(const Call& call)
    {
        Select(call);
        surface.Fill(0);
        const FontLibrary::Lock lock = FontLibrary::Instance().Acquire();
        std::string error;
        LOGFONTW logfont{};
        // Reads the description back from the font Select has just made, so this path and the DC
        // use the same one.
        GetObjectW(fonts.back(), sizeof(logfont), &logfont);
        SizedFont* font = FontLibrary::Instance().GetSizedFont(lock, logfont, error);
        EXPECT_NE(font, nullptr) << error;
        // The break width is the rectangle less both margins: 150 - 4 = 146 for a default Call,
        // and 134 with margins of 3 and 9.
        const LayoutOptions options{(call.format & DT_SINGLELINE) != 0, (call.format & DT_WORDBREAK) != 0,
                                    call.rect.right - call.rect.left - call.leftMargin - call.rightMargin};
        TextLayout fresh(*font, kText, options);
        TextTarget target;
        target.bits = static_cast<uint8_t*>(surface.bits);
        target.stride = surface.Stride();
        target.bitCount = surface.bitCount;
        target.clip = {0, 0, surface.width, surface.height};
        target.viewport = call.viewport;
        target.textPixel = 0x00FFFFFF;
        // The same colour as RGB(30, 60, 90) in Select, written as a pixel with red in the high
        // byte: 30, 60 and 90 are 0x1E, 0x3C and 0x5A.
        target.backgroundPixel = 0x001E3C5A;
        target.opaque = call.backgroundMode == OPAQUE;
        // Just the alignment bits go to the painter; line and word breaking were settled in the
        // options above.
        TextPainter::Draw(target, fresh,
                          {call.rect, call.leftMargin, call.rightMargin, call.format & (DT_CENTER | DT_RIGHT)});
        return surface.Pixels();
    }

    TextSurface surface{200, 70, 32};
    // GoogleTest builds a new fixture for each test, so each starts with a kept text that has not
    // been drawn yet.
    HTEXTLAYOUT kept = CreateTextLayoutW(kText.c_str(), -1);
    std::vector<HFONT> fonts;
    HGDIOBJ previousFont = nullptr;
};

TEST_F(KeptTextTest, DrawsAgainWithoutLookingItsTextUp)
{
    ASSERT_NE(kept, nullptr);
    const Call call;
    const std::vector<uint32_t> first = Draw(call, true);
    const size_t afterFirst = Lookups();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Draw(call, true), first);
    RECT measured = call.rect;
    DrawTextLayoutW(surface.dc, kept, &measured, call.format | DT_CALCRECT, nullptr);
    // Read before the DrawTextExW call below, whose own lookup must not be counted against the
    // kept text.
    EXPECT_EQ(Lookups(), afterFirst) << "an unchanged text keeps its layout, measured or drawn";
    RECT expected = call.rect;
    DrawTextExW(surface.dc, kText.c_str(), -1, &expected, call.format | DT_CALCRECT, nullptr);
    EXPECT_EQ(measured.right, expected.right);
    EXPECT_EQ(measured.bottom, expected.bottom);
    EXPECT_EQ(first, DrawFresh(call));
}

struct Change {
    const char* what;
    Call call;
    // Seen as exactly one more lookup in the layout cache, whether or not the cache already holds
    // the layout.
    bool laysOutAgain;
};

void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.what;
}

class KeptTextChange : public KeptTextTest, public testing::WithParamInterface<Change> {};

// What a layout depends on (the sized font, single line, word breaking and the
// width it breaks at) lays the text out again; the rest of the call is only
// where and how the same lines are painted. Either way the pixels are those
// of DrawTextExW and of a layout made from nothing.
TEST_P(KeptTextChange, LaysOutAgainOnlyWhereTheLayoutDependsOnIt)
{
    const Change& change = GetParam();
    ASSERT_NE(kept, nullptr);
    // Gives the kept text the layout of a default Call, which the changed call is then measured
    // against.
    Draw(Call{}, true);
    const size_t before = Lookups();
    const std::vector<uint32_t> pixels = Draw(change.call, true);
    // Must come before the DrawTextExW draw, which can add lookups of its own.
    EXPECT_EQ(Lookups() - before, change.laysOutAgain ? 1u : 0u);
    EXPECT_EQ(pixels, Draw(change.call, false));
    EXPECT_EQ(pixels, DrawFresh(change.call));
    // Three blank surfaces would also be equal, so at least one fully white text pixel is
    // required.
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0x00FFFFFFu), 0) << "nothing drawn";
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. Each edit
// starts from a default Call, which leaves one named difference per case.
Call With(void (*edit)(Call&))
{
    Call call;
    edit(call);
    return call;
}

INSTANTIATE_TEST_SUITE_P(Calls, KeptTextChange,
                         testing::Values(Change{"another size", With([](Call& c) { c.height = -21; }), true},
                                         Change{"another weight", With([](Call& c) { c.weight = FW_BOLD; }), true},
                                         Change{"word breaking", With([](Call& c) {
                                                    c.format |= DT_WORDBREAK;
                                                    // Narrows the break width from 146 to 86.
                                                    c.rect.right = 90;
                                                }),
                                                true},
                                         Change{"a single line", With([](Call& c) { c.format |= DT_SINGLELINE; }),
                                                true},
                                         Change{"no break on a single line", With([](Call& c) {
                                                    c.format |= DT_SINGLELINE | DT_WORDBREAK;
                                                    // The width of 56 would matter to wrapped text, but
                                                    // the single-line flag is set as well.
                                                    c.rect.right = 60;
                                                }),
                                                true},
                                         Change{"the same font made again", With([](Call&) {}), false},
                                         Change{"another rectangle", With([](Call& c) {
                                                    // The width falls from 146 to 80, yet without
                                                    // DT_WORDBREAK no line depends on it.
                                                    c.rect = {20, 30, 100, 50};
                                                }),
                                                false},
                                         Change{"alignment and margins", With([](Call& c) {
                                                    c.format |= DT_RIGHT;
                                                    c.leftMargin = 3;
                                                    c.rightMargin = 9;
                                                }),
                                                false},
                                         Change{"opaque, moved viewport", With([](Call& c) {
                                                    c.backgroundMode = OPAQUE;
                                                    // Moves the rectangle's corner from (4, 3) to (-3,
                                                    // 8) on the surface, so its left edge falls outside.
                                                    c.viewport = {-7, 5};
                                                }),
                                                false}),
                         [](const testing::TestParamInfo<Change>& info) {
                             // GoogleTest allows just letters, digits and underscores here and
                             // needs each name to be unique: "opaque, moved viewport" becomes
                             // "opaque__moved_viewport".
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Both calls break words and differ in width alone, 86 against 136, so the flags cannot be what
// brings on the new layout.
TEST_F(KeptTextTest, AnotherBreakWidthLaysOutAgain)
{
    Call narrow;
    narrow.format |= DT_WORDBREAK;
    narrow.rect.right = 90;
    Call wide = narrow;
    wide.rect.right = 140;
    Draw(narrow, true);
    const size_t before = Lookups();
    const std::vector<uint32_t> pixels = Draw(wide, true);
    EXPECT_EQ(Lookups() - before, 1u);
    EXPECT_EQ(pixels, DrawFresh(wide));
    // Shows that the two widths really look different; otherwise a stale narrow layout would pass
    // the check above.
    EXPECT_NE(pixels, DrawFresh(narrow));
}

// The cache starts again from empty when it is full; the layout a kept text
// holds stays its own.
TEST_F(KeptTextTest, OutlivesTheCacheStartingAgain)
{
    const Call call;
    const std::vector<uint32_t> before = Draw(call, true);
    RECT rect{0, 0, 200, 70};
    // Runs one time more than the capacity, so the distinct texts cannot all fit at once.
    for (size_t i = 0; i <= LayoutCache::kCapacity; ++i) {
        // No two texts are alike: the letter repeats every 26 steps, and by then there is one more
        // x. Step 0 gives "text Ax", step 25 "text Zx" and step 26 "text Axx".
        const std::u16string other =
            u"text " + std::u16string(1, char16_t(u'A' + i % 26)) + std::u16string(i / 26 + 1, u'x');
        DrawTextExW(surface.dc, other.c_str(), int(other.size()), &rect, kFlags | DT_CALCRECT, nullptr);
    }
    // Taken after the loop, whose lookups raise the count; the kept text's draw must then add
    // none.
    const size_t filled = Lookups();
    EXPECT_EQ(Draw(call, true), before);
    EXPECT_EQ(Lookups(), filled);
}

TEST(KeptTextInput, BadArgumentsMakeOrDrawNothing)
{
    EXPECT_EQ(CreateTextLayoutW(nullptr, 1), nullptr);
    EXPECT_EQ(CreateTextLayoutW(u"a", -2), nullptr);
    TextSurface surface(20, 20, 32);
    RECT rect{0, 0, 20, 20};
    EXPECT_EQ(DrawTextLayoutW(surface.dc, nullptr, &rect, kFlags, nullptr), 0);
    // A font is no kept text.
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    EXPECT_EQ(DrawTextLayoutW(surface.dc, static_cast<HTEXTLAYOUT>(font), &rect, kFlags, nullptr), 0);

    // A null pointer is accepted when the count is 0, unlike the count of 1 above, and makes an
    // empty text.
    HTEXTLAYOUT empty = CreateTextLayoutW(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    // Starts the drawn length at 7, so the 0 expected below proves that the call wrote it.
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, 0, 0, 7};
    EXPECT_EQ(DrawTextLayoutW(surface.dc, empty, &rect, kFlags, &params),
              DrawTextExW(surface.dc, u"", 0, &rect, kFlags, nullptr));
    EXPECT_EQ(params.uiLengthDrawn, 0u);
    EXPECT_EQ(SelectObject(surface.dc, empty), nullptr) << "a kept text cannot be selected";

    // The count limits the text to "a", although the string goes on; the measurement below is
    // compared with that of "a" alone.
    HTEXTLAYOUT two = CreateTextLayoutW(u"ab", 1);
    ASSERT_NE(two, nullptr);
    RECT measured{0, 0, 20, 20};
    RECT alone{0, 0, 20, 20};
    DrawTextLayoutW(surface.dc, two, &measured, kFlags | DT_CALCRECT, &params);
    DrawTextExW(surface.dc, u"a", 1, &alone, kFlags | DT_CALCRECT, nullptr);
    EXPECT_EQ(measured.right, alone.right);
    EXPECT_EQ(params.uiLengthDrawn, 1u);
    EXPECT_EQ(DrawTextLayoutW(nullptr, two, &rect, kFlags, nullptr), 0);
    EXPECT_EQ(DrawTextLayoutW(surface.dc, two, nullptr, kFlags, nullptr), 0);
    // A kept text is released with DeleteObject, as a GDI object is.
    EXPECT_TRUE(DeleteObject(two));
    EXPECT_TRUE(DeleteObject(empty));
}

}  // namespace
