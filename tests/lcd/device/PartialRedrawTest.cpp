// A frame that redraws only where the changed objects were and are must show
// exactly what drawing the whole page shows. Each case runs the same steps on
// two identical pages, one on an output in its normal mode and one on an
// output drawing the whole page every time, and compares every frame the two
// devices showed; a bystander object far from every change tells whether the
// normal output really left the rest of the page alone.

#include "tests/lcd/device/FakeServiceFixture.h"

#include "lcd/device/CLCDOutput.h"
#include "lcd/objects/CLCDBitmap.h"
#include "lcd/objects/CLCDPage.h"
#include "lcd/objects/CLCDStreamingText.h"
#include "lcd/objects/CLCDText.h"
#include "lcd/surfaces/CLCDGfxColor.h"
#include "lcd/surfaces/CLCDGfxMono.h"
#include "platform/kernel/VirtualClock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A text that counts its draws and tells whether the last one was part of
// a drawing of the whole surface.
class CountedText : public CLCDText {
public:
    void OnDraw(CLCDGfxBase& gfx) override
    {
        ++draws;
        lastDrawWhole = gfx.DrawsWholeSurface();
        CLCDText::OnDraw(gfx);
    }
    int draws = 0;
    bool lastDrawWhole = false;
};

enum class Screen { Mono, ColourOpaqueBackground, ColourTranslucentBackground, ColourNoBackground };

// A 320 x 240 picture whose every pixel differs from its neighbours, so that
// a part copied to the wrong place shows; premultiplied, with one alpha.
HBITMAP Picture(BYTE alpha)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 320, -240, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<BYTE*>(bits);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            BYTE* p = pixels + (y * 320 + x) * 4;
            p[0] = BYTE((x * 7) % 256 * alpha / 255);
            p[1] = BYTE((y * 5) % 256 * alpha / 255);
            p[2] = BYTE((x + y) % 256 * alpha / 255);
            p[3] = alpha;
        }
    }
    return bitmap;
}

// One page of objects on its own output and surface. The objects lie within
// the monochrome screen, but for the one that reaches past the right edge;
// their colours are light enough to show white there.
struct Scene {
    Scene(Screen screen, bool everyTick, HBITMAP background, HBITMAP picture)
    {
        if (screen == Screen::Mono)
            surface = std::make_unique<CLCDGfxMono>();
        else
            surface = std::make_unique<CLCDGfxColor>();
        surface->Initialize();
        output.surface = surface.get();
        output.drawEveryTick = everyTick ? TRUE : FALSE;
        output.currentPage = &page;
        if (background != nullptr)
            page.SetBackgroundBitmap(background);
        const int width = surface->GetWidth();

        Text(lower, 2, 2, 70, 12, u"Lower text here", 0x0000FFFF);
        lower.SetBackgroundMode(OPAQUE);
        lower.SetBackgroundColor(0x00804020);
        Text(upper, 30, 6, 50, 12, u"Upper text", 0x00FFFFFF);
        // Blended over both texts on a colour screen: blended twice where
        // it is drawn outside the area being redrawn, it would show.
        overlay.SetBitmap(picture);
        overlay.SetOrigin(60, 0);
        overlay.SetSize(40, 14);
        page.AddObject(&overlay);
        Text(mover, 90, 2, 30, 10, u"Mv", 0x0080FF80);
        Text(edge, width - 20, 16, 60, 12, u"Edge text", 0x00FF80FF);
        Text(bystander, width - 30, 33, 28, 10, u"By", 0x00FFFFFF);

        stream.Initialize();
        stream.SetOrigin(2, 20);
        // A little wider than its box, so that its repeat soon comes in.
        stream.SetText(u"Streaming text, wider");
        // Scrolling after three ticks, then 9 pixels on every tick.
        stream.startDelay = 80;
        stream.speed = 300;
        stream.stepThreshold = 1;
        stream.SetSize(80, 12);
        stream.SetForegroundColor(0x00FFC080);
        page.AddObject(&stream);
    }

    void Text(CLCDText& text, int x, int y, int cx, int cy, const WCHAR* content, COLORREF color)
    {
        text.Initialize();
        text.SetFontFaceName(u"Arial");
        text.SetFontPointSize(7);
        text.SetText(content);
        text.SetOrigin(x, y);
        text.SetSize(cx, cy);
        text.SetForegroundColor(color);
        page.AddObject(&text);
    }

    std::unique_ptr<CLCDGfxBase> surface;
    CLCDOutput output;
    CLCDPage page;
    CLCDText lower;
    CLCDText upper;
    CLCDBitmap overlay;
    CLCDText mover;
    CLCDText edge;
    CLCDStreamingText stream;
    CountedText bystander;
};

struct Case {
    const char* what;
    std::vector<std::function<void(Scene&)>> steps;
    // The whole page is drawn again (the page's own change, or one that
    // would cost more in parts).
    bool whole = false;
    // Otherwise, how often the object away from the changes is drawn.
    int bystanderDraws = 1;
};

// Updates the page at the clock's tick, as the connection does before a frame.
void Tick(Scene& scene)
{
    scene.output.OnUpdate(GetTickCount());
}

std::string Name(Screen screen)
{
    switch (screen) {
    case Screen::Mono:
        return "monochrome";
    case Screen::ColourOpaqueBackground:
        return "colour, opaque background";
    case Screen::ColourTranslucentBackground:
        return "colour, translucent background";
    case Screen::ColourNoBackground:
        return "colour, no background";
    }
    return "";
}

const Case kCases[] = {
    {"only the lower of two overlapping objects changes", {[](Scene& s) { s.lower.SetForegroundColor(0x000000FF); }}},
    {"a text set shorter", {[](Scene& s) { s.upper.SetText(u"Up"); }}},
    {"a moved object", {[](Scene& s) { s.mover.SetOrigin(100, 5); }}},
    {"a hidden, then shown object",
     {[](Scene& s) { s.mover.SetVisible(FALSE); }, [](Scene& s) { s.mover.SetVisible(TRUE); }}},
    {"an object partly off the surface", {[](Scene& s) { s.edge.SetText(u"Off edge"); }}},
    {"two changes far apart", {[](Scene& s) {
         s.lower.SetText(u"Lower");
         s.edge.SetForegroundColor(0x00FFFF00);
     }}},
    {"a streaming text scrolling inside its box", {Tick, Tick, Tick, Tick, Tick, Tick, Tick, Tick}},
    {"a streaming text given a new text",
     {Tick, Tick, Tick, Tick, Tick, [](Scene& s) { s.stream.SetText(u"Short"); }, Tick}},
    // The pieces made before keep their wider boxes, and draw in them.
    {"a streaming text made narrower while it scrolls",
     {Tick, Tick, Tick, Tick, Tick, [](Scene& s) { s.stream.SetSize(40, 12); }, Tick, Tick}},
    // Redrawn in passes, the area would cost more than the whole page.
    {"an object grown over the whole surface",
     {[](Scene& s) {
         s.lower.SetOrigin(0, 0);
         s.lower.SetSize(s.surface->GetWidth(), s.surface->GetHeight());
         s.lower.SetBackgroundColor(0x00C0C0C0);
     }},
     true},
    {"the page moved", {[](Scene& s) { s.page.SetOrigin(1, 1); }}, true},
    // Only on the normal output's surface: the whole page drawn again wipes it.
    {"something else drawn into the surface",
     {[](Scene& s) {
         if (!s.output.drawEveryTick) {
             s.surface->BeginDraw();
             const RECT corner{0, 0, 8, 8};
             FillRect(s.surface->GetHDC(), &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
             s.surface->EndDraw();
         }
         s.mover.SetText(u"Mw");
     }},
     true},
    // Writing through the origin's reference is no change, so only a drawing
    // of the whole page shows it; the move after that must clear where that
    // drawing put the object.
    {"an object moved without a mark, drawn whole, then moved",
     {[](Scene& s) {
          s.mover.GetOrigin().x = 130;
          if (!s.output.drawEveryTick) {
              s.surface->BeginDraw();
              const RECT corner{0, 0, 8, 8};
              FillRect(s.surface->GetHDC(), &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
              s.surface->EndDraw();
          }
          s.lower.SetText(u"Lower");
      },
      [](Scene& s) { s.mover.SetOrigin(95, 18); }},
     false,
     2},
};

class PartialRedrawTest : public FakeServiceFixture, public ::testing::WithParamInterface<std::tuple<size_t, Screen>> {
protected:
    void SetUp() override
    {
        FakeServiceFixture::SetUp();
        ASSERT_EQ(ServiceStart(), 0u);
        ConnectContext connect{};
        ASSERT_EQ(ServiceConnect(&connect), 0u);
        connection = connect.connection;
        opaque = Picture(255);
        translucent = Picture(128);
    }
    void TearDown() override
    {
        DeleteObject(opaque);
        DeleteObject(translucent);
        FakeServiceFixture::TearDown();
    }

    HBITMAP BackgroundOf(Screen screen) const
    {
        if (screen == Screen::ColourOpaqueBackground)
            return opaque;
        if (screen == Screen::ColourTranslucentBackground)
            return translucent;
        return nullptr;
    }

    int32_t connection = -1;
    pistevo::VirtualClock clock;
    HBITMAP opaque = nullptr;
    HBITMAP translucent = nullptr;
};

// Runs the case's steps on both scenes, a frame after each, and compares the
// frames the two devices showed.
TEST_P(PartialRedrawTest, AFrameShowsWhatDrawingTheWholePageShows)
{
    const Case& c = kCases[std::get<0>(GetParam())];
    const Screen screen = std::get<1>(GetParam());
    const std::string what = std::string(c.what) + " (" + Name(screen) + ")";
    Scene normal(screen, false, BackgroundOf(screen), translucent);
    Scene everyTick(screen, true, BackgroundOf(screen), translucent);
    const int32_t type = screen == Screen::Mono ? DeviceTypeMono : DeviceTypeColor;
    ASSERT_TRUE(normal.output.Open(OpenContext{connection, type, nullptr, nullptr, -1}));
    ASSERT_TRUE(everyTick.output.Open(OpenContext{connection, type, nullptr, nullptr, -1}));

    const auto present = [&] {
        clock.Advance(30);
        normal.output.Present();
        everyTick.output.Present();
    };
    present();
    for (const auto& step : c.steps) {
        step(normal);
        step(everyTick);
        present();
    }

    std::vector<FakeFrame> normalFrames;
    std::vector<FakeFrame> wholeFrames;
    for (FakeFrame& frame : fake->ShownFrames())
        (frame.device == normal.output.device ? normalFrames : wholeFrames).push_back(std::move(frame));
    ASSERT_GE(normalFrames.size(), 2u) << what << ": the change was shown";
    ASSERT_EQ(normalFrames.size(), wholeFrames.size()) << what;
    for (size_t i = 0; i < normalFrames.size(); ++i)
        ASSERT_TRUE(normalFrames[i].pixels == wholeFrames[i].pixels) << what << ": frame " << i << " differs";
    EXPECT_EQ(normal.bystander.draws, c.whole ? everyTick.bystander.draws : c.bystanderDraws)
        << what << ": how often the object away from the change was drawn";
    if (c.whole) {
        EXPECT_TRUE(normal.bystander.lastDrawWhole) << what << ": the last frame was drawn whole";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PartialRedrawTest,
                         ::testing::Combine(::testing::Range(size_t{0}, std::size(kCases)),
                                            ::testing::Values(Screen::Mono, Screen::ColourOpaqueBackground,
                                                              Screen::ColourTranslucentBackground,
                                                              Screen::ColourNoBackground)),
                         [](const ::testing::TestParamInfo<std::tuple<size_t, Screen>>& info) {
                             std::string name = kCases[std::get<0>(info.param)].what + std::string("_") +
                                                Name(std::get<1>(info.param));
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace
