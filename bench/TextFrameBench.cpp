// The texts of both pages drawn as one frame each: the eleven of the
// monochrome page and the nineteen of the colour page, in the fonts, sizes,
// widths and background modes the factories give them, with one airfield's
// texts. Beside them one copy of a colour frame (307,200 bytes), the cost
// every frame pays anyway, to read the text frames against. Each frame also
// reports the heap allocations it made: an unchanged text must make none.

#include "bench/AllocationCounter.h"
#include "bench/CopyYardstick.h"
#include "lcd/objects/CLCDPage.h"
#include "lcd/objects/CLCDStreamingText.h"
#include "lcd/objects/CLCDText.h"
#include "lcd/surfaces/CLCDGfxColor.h"
#include "lcd/surfaces/CLCDGfxMono.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

enum class Kind { Streaming, Static, Fitted };

// The part of a text's look that goes with its font size: the point size, the height of its box in
// pixels and the vertical logical origin.
struct Look {
    int points;
    int height;
    int dy;
};

// The factories' sizes: monochrome codes 1 and 2, colour codes 0 to 2.
constexpr Look kMonoSmall{7, 12, -3};
constexpr Look kMonoLarge{8, 13, -1};
constexpr Look kColourSmall{8, 14, 0};
constexpr Look kColourMedium{12, 19, 0};
constexpr Look kColourLarge{16, 24, -1};

// One text of a page, as MakeText reads it. Position and width are in pixels: the colour page's
// "UGKO" starts at x 272 and is 48 wide, so its box ends at 320, the right edge of the display.
struct TextEntry {
    Kind kind;
    Look look;
    UINT alignment;
    int width;
    int x;
    int y;
    int weight;
    // A COLORREF is 0x00BBGGRR, with red in the lowest byte: 0x007FFF is red 255 and green 127, an
    // orange, and 0xFF3232 is a blue.
    COLORREF colour;
    const char16_t* text;
    // Only the colour page's notes are painted on a background of their own.
    int backgroundMode = TRANSPARENT;
    COLORREF background = 0;
};

constexpr const char16_t* kGap = u"    \u00A4    ";

// Makes a new text object from its entry; the caller owns it. With `mono` set the entry's weight
// is ignored and the object keeps its own default.
CLCDBase* MakeText(const TextEntry& entry, bool mono)
{
    const char16_t* face = mono && entry.kind != Kind::Fitted ? u"Microsoft Sans Serif" : u"Arial";
    if (entry.kind == Kind::Streaming) {
        auto* text = new CLCDStreamingText;
        text->Initialize();
        text->SetFontFaceName(face);
        text->fitAlignment = entry.alignment;
        text->SetText(u" ");
        text->SetGapText(kGap);
        text->SetBackgroundMode(entry.backgroundMode);
        text->SetBackgroundColor(entry.background);
        text->startDelay = 1500;
        if (!mono)
            text->SetFontWeight(entry.weight);
        text->SetSize(entry.width, entry.look.height);
        text->SetFontPointSize(entry.look.points);
        text->SetLogicalOrigin(0, entry.look.dy);
        text->SetOrigin(entry.x, entry.y);
        text->SetForegroundColor(entry.colour);
        // The real text replaces the single space only now, when font, size, origin and colour are
        // all in place.
        text->SetText(entry.text);
        return text;
    }
    auto* text = new CLCDText;
    text->Initialize();
    text->SetFontFaceName(face);
    text->SetAlignment(entry.alignment);
    // The entry's own background mode and colour are read by the streaming branch alone; here the
    // kind and the page decide, and only static monochrome texts are painted opaque.
    text->SetBackgroundMode(mono && entry.kind == Kind::Static ? OPAQUE : TRANSPARENT);
    text->SetText(u" ");
    if (!mono)
        text->SetFontWeight(entry.weight);
    text->SetSize(entry.width, entry.look.height);
    text->SetFontPointSize(entry.look.points);
    text->SetLogicalOrigin(0, entry.look.dy);
    text->SetOrigin(entry.x, entry.y);
    text->SetForegroundColor(entry.colour);
    text->SetText(entry.text);
    return text;
}

// Both runways share one streaming text here, and so do both ILS frequencies, where the colour
// page gives each an entry of its own. The weights are 0 because MakeText does not apply them on
// this page.
const std::vector<TextEntry> kMonoPage = {
    {Kind::Static, kMonoLarge, DT_LEFT, 128, 0, 0, 0, 0xFFFFFF, u"12.Kutaisi"},
    {Kind::Static, kMonoSmall, DT_RIGHT, 32, 128, 0, 0, 0xFFFFFF, u"UGKO"},
    {Kind::Static, kMonoSmall, DT_RIGHT, 55, 5, 14, 0, 0xFFFFFF, u"N 42\u00B010'37\""},
    {Kind::Static, kMonoSmall, DT_RIGHT, 55, 5, 24, 0, 0xFFFFFF, u"E 042\u00B028'56\""},
    {Kind::Streaming, kMonoSmall, DT_LEFT, 70, 5, 34, 0, 0xFFFFFF, u"07-25     08-26"},
    {Kind::Static, kMonoSmall, DT_LEFT, 25, 80, 13, 0, 0xFFFFFF, u"TWR:"},
    {Kind::Static, kMonoSmall, DT_LEFT, 55, 105, 13, 0, 0xFFFFFF, u"134.000"},
    {Kind::Static, kMonoSmall, DT_LEFT, 25, 80, 22, 0, 0xFFFFFF, u"ILS:"},
    {Kind::Streaming, kMonoSmall, DT_LEFT, 62, 98, 22, 0, 0xFFFFFF, u"108.90    110.30"},
    {Kind::Static, kMonoSmall, DT_LEFT, 25, 80, 31, 0, 0xFFFFFF, u"TCN:"},
    {Kind::Static, kMonoSmall, DT_LEFT, 57, 103, 31, 0, 0xFFFFFF, u"44X"},
};

// Each label has a paler shade of its value's colour (0x9696FF beside 0x0000FF for the tower) and,
// being in the 12-point font, starts 2 pixels below its 16-point value, at y 42 beside 40.
const std::vector<TextEntry> kColourPage = {
    {Kind::Static, kColourLarge, DT_LEFT, 270, 2, 2, 900, 0xFFFFFF, u"12.Kutaisi"},
    {Kind::Static, kColourMedium, DT_RIGHT, 48, 272, 5, 100, 0x7F7F7F, u"UGKO"},
    {Kind::Static, kColourLarge, DT_RIGHT, 130, 2, 40, 0, 0xFF3232, u"N 42\u00B010'37\""},
    {Kind::Static, kColourLarge, DT_RIGHT, 130, 2, 60, 0, 0xFF3232, u"E 042\u00B028'56\""},
    {Kind::Static, kColourMedium, DT_LEFT, 130, 15, 90, 0, 0xFF9696, u"Elev: 148 ft"},
    {Kind::Streaming, kColourSmall, DT_LEFT, 145, 10, 115, 0, 0x007FFF, u"07-25"},
    {Kind::Streaming, kColourSmall, DT_LEFT, 145, 10, 130, 0, 0x007FFF, u"08-26"},
    {Kind::Static, kColourMedium, DT_LEFT, 50, 180, 42, 0, 0x9696FF, u"TWR:"},
    {Kind::Static, kColourLarge, DT_LEFT, 150, 220, 40, 0, 0x0000FF, u"134.000"},
    {Kind::Static, kColourMedium, DT_LEFT, 50, 180, 62, 0, 0x96FFFF, u"ILS:"},
    {Kind::Static, kColourLarge, DT_LEFT, 150, 210, 60, 0, 0x00FFFF, u"108.90  "},
    {Kind::Static, kColourLarge, DT_LEFT, 150, 210, 80, 0, 0x00FFFF, u"110.30"},
    {Kind::Static, kColourMedium, DT_LEFT, 50, 180, 102, 0, 0x96FF96, u"TCN:"},
    {Kind::Static, kColourLarge, DT_LEFT, 150, 218, 100, 0, 0x00FF00, u"44X"},
    {Kind::Static, kColourMedium, DT_LEFT, 80, 180, 122, 0, 0xC8C896, u"ADF OTR:"},
    {Kind::Static, kColourLarge, DT_LEFT, 150, 258, 120, 0, 0xC8C832, u"318"},
    {Kind::Static, kColourMedium, DT_LEFT, 70, 180, 142, 0, 0xC8C896, u"ADF INR:"},
    {Kind::Static, kColourLarge, DT_LEFT, 150, 250, 140, 0, 0xC8C832, u"1030"},
    {Kind::Streaming, kColourMedium, DT_CENTER, 320, 0, 190, 0, 0xC8C8C8,
     u"Runway 07 has a displaced threshold; expect wake turbulence from heavy traffic", OPAQUE, 0x323232},
};

// A page of the texts; it owns them.
struct TextPage {
    TextPage(const std::vector<TextEntry>& entries, bool mono)
    {
        for (const TextEntry& entry : entries) {
            // The vector holds pointers, so when it grows the objects stay where they are and the
            // addresses given to the page remain valid.
            objects.emplace_back(MakeText(entry, mono));
            page.AddObject(objects.back().get());
        }
    }
    CLCDPage page;
    std::vector<std::unique_ptr<CLCDBase>> objects;
};

// Times OnDraw alone: the surface, the texts and the one BeginDraw and EndDraw pair stay outside
// the loop. The benchmark library may call this several times with different iteration counts, and
// each call builds a new surface and page, so each needs its own warm-up frames.
template <typename Surface>
void DrawFrames(benchmark::State& state, const std::vector<TextEntry>& entries, bool mono)
{
    Surface surface;
    surface.Initialize();
    surface.BeginDraw();
    TextPage texts(entries, mono);
    // The first frames build the scrolling bands and measure every text.
    for (int i = 0; i < 2; ++i)
        texts.page.OnDraw(surface);
    // Read after the warm-up, so that the allocations of the first frames are left out of the
    // figure.
    const long before = AllocationCount();
    for (auto _ : state) {
        texts.page.OnDraw(surface);
        // Makes the compiler treat the drawn pixels as read, so that it cannot drop the writes.
        benchmark::ClobberMemory();
    }
    // Divided as doubles so that a rare allocation still shows: one in 1,000 frames gives 0.001,
    // where integer division would give 0.
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
    state.counters["texts"] = double(entries.size());
    surface.EndDraw();
}

void BM_MonoPageTexts(benchmark::State& state)
{
    // The flag has to agree with the surface type, since it selects the face, the background mode
    // and whether weights apply.
    DrawFrames<CLCDGfxMono>(state, kMonoPage, true);
}
void BM_ColourPageTexts(benchmark::State& state)
{
    DrawFrames<CLCDGfxColor>(state, kColourPage, false);
}

void BM_ColourFrameCopy(benchmark::State& state)
{
    // 320 by 240 pixels of 4 bytes each make 307,200 bytes.
    CopyYardstick copy(307200);
    copy.Measure(state);
}

// One unchanged text drawn straight with DrawTextExW, without the drawables
// and their GDI regions and brushes around it.
void BM_DrawTextExW(benchmark::State& state)
{
    CLCDGfxColor surface;
    surface.Initialize();
    surface.BeginDraw();
    const HDC hdc = surface.GetHDC();
    LOGFONTW logfont{};
    // A negative height asks for the character height without internal leading. The colour page's
    // large size, 16 points, is 21.3 pixels at 96 dots per inch.
    logfont.lfHeight = -21;
    // copy() writes no terminator; the zeroed structure supplies it, and the limit of LF_FACESIZE
    // - 1 keeps the last element free for it.
    std::u16string(u"Arial").copy(logfont.lfFaceName, LF_FACESIZE - 1);
    const HFONT font = CreateFontIndirectW(&logfont);
    const HGDIOBJ previous = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, 0x00FF3232);
    const char16_t* text = u"N 42\u00B010'37\"";
    // The box of the colour page's latitude text: x 2 plus width 130 gives 132, and y 40 plus
    // height 24 gives 64.
    RECT box{2, 40, 132, 64};
    // One draw before the count is read keeps first-use work, such as opening the font, out of the
    // allocations per frame.
    DrawTextExW(hdc, text, -1, &box, DT_NOPREFIX | DT_RIGHT, nullptr);
    const long before = AllocationCount();
    for (auto _ : state) {
        // DrawTextExW takes its rectangle as a pointer it may write through, so each draw gets a
        // fresh copy of the box.
        RECT rect = box;
        benchmark::DoNotOptimize(DrawTextExW(hdc, text, -1, &rect, DT_NOPREFIX | DT_RIGHT, nullptr));
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
    // The font must be out of the device context before it is deleted, so the previous one goes
    // back in first.
    SelectObject(hdc, previous);
    DeleteObject(font);
    surface.EndDraw();
}

BENCHMARK(BM_MonoPageTexts);
BENCHMARK(BM_ColourPageTexts);
BENCHMARK(BM_DrawTextExW);
BENCHMARK(BM_ColourFrameCopy);

}  // namespace

BENCHMARK_MAIN();
