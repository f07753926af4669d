// What both drawing surfaces share: the drawing bitmap's description, the
// lifecycle and the drawing bracket.
#include "lcd/surfaces/CLCDGfxBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "lcd/surfaces/CLCDGfxColor.h"
#include "lcd/surfaces/CLCDGfxMono.h"

namespace {

// What sets one surface apart from the other. drawingBits is the depth of the bitmap GDI draws
// into, deviceBits the depth that GetBitsPerPixel reports; the monochrome surface draws with 8
// bits and reports 1. make is a plain function pointer, so the lambdas in the table must not
// capture.
struct Kind {
    const char* name;
    std::unique_ptr<CLCDGfxBase> (*make)();
    int width;
    int height;
    int drawingBits;
    int deviceBits;
};

const Kind kinds[] = {
    {"Mono", [] { return std::unique_ptr<CLCDGfxBase>(new CLCDGfxMono); }, 160, 43, 8, 1},
    {"Color", [] { return std::unique_ptr<CLCDGfxBase>(new CLCDGfxColor); }, 320, 240, 32, 32},
};

class Surface : public ::testing::TestWithParam<Kind> {
protected:
    // Made anew for each test and not yet initialised; a test that needs pixels calls Initialize
    // itself.
    std::unique_ptr<CLCDGfxBase> surface = GetParam().make();
};

TEST_P(Surface, DescribesItsDrawingBitmapWithTheTwoLevelPalette)
{
    ASSERT_EQ(surface->Initialize(), S_OK);
    const Kind& kind = GetParam();
    const BITMAPINFO* info = surface->GetBitmapInfo();
    ASSERT_NE(info, nullptr);
    const BITMAPINFOHEADER& header = info->bmiHeader;
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, kind.width);
    EXPECT_EQ(header.biHeight, -kind.height) << "rows top-down";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, kind.drawingBits);
    EXPECT_EQ(header.biCompression, BI_RGB);
    // Rows carry no padding: 160 × 43 × 8 / 8 = 6880 bytes for the monochrome surface and 320 ×
    // 240 × 32 / 8 = 307200 for the colour one.
    EXPECT_EQ(header.biSizeImage, static_cast<DWORD>(kind.width * kind.height * kind.drawingBits / 8));
    EXPECT_EQ(header.biXPelsPerMeter, 3200);
    EXPECT_EQ(header.biYPelsPerMeter, 3200);
    // The full palette is described at both depths, although 32-bit pixels do not index it.
    EXPECT_EQ(header.biClrUsed, 256u);
    EXPECT_EQ(header.biClrImportant, 256u);

    for (int i = 0; i < 256; ++i) {
        const RGBQUAD entry = info->bmiColors[i];
        // The first white entry is 129, which is why the pixel checks in these tests compare with
        // 128.
        const BYTE level = i <= 128 ? 0 : 255;
        EXPECT_EQ(entry.rgbBlue, level) << "entry " << i;
        EXPECT_EQ(entry.rgbGreen, level) << "entry " << i;
        EXPECT_EQ(entry.rgbRed, level) << "entry " << i;
        EXPECT_EQ(entry.rgbReserved, 0) << "entry " << i;
    }
    // The description goes on for four bytes after the last palette entry, at offset 40 + 1024 =
    // 1064, and they must be zero.
    const auto* spare = reinterpret_cast<const BYTE*>(info) + 40 + 256 * 4;
    EXPECT_EQ(std::memcmp(spare, "\0\0\0\0", 4), 0);
}

TEST_P(Surface, HasItsSizesAfterInitializeAndNoneAfterShutdown)
{
    const Kind& kind = GetParam();
    EXPECT_EQ(surface->GetWidth(), 0);
    // The depth belongs to the kind of surface, so it is known before Initialize, unlike the
    // sizes.
    EXPECT_EQ(surface->GetBitsPerPixel(), kind.deviceBits);

    ASSERT_EQ(surface->Initialize(), S_OK);
    EXPECT_EQ(surface->GetWidth(), kind.width);
    EXPECT_EQ(surface->GetHeight(), kind.height);
    EXPECT_NE(surface->GetHDC(), nullptr);
    EXPECT_NE(surface->GetHBITMAP(), nullptr);
    EXPECT_EQ(surface->GetBitsPerPixel(), kind.deviceBits);

    surface->Shutdown();
    EXPECT_EQ(surface->GetWidth(), 0);
    EXPECT_EQ(surface->GetHeight(), 0);
    EXPECT_EQ(surface->GetHDC(), nullptr);
    EXPECT_EQ(surface->GetHBITMAP(), nullptr);
    EXPECT_EQ(surface->GetBitmapInfo(), nullptr);
}

TEST_P(Surface, CanBeInitialisedAgainAndDrawsAfterwards)
{
    ASSERT_EQ(surface->Initialize(), S_OK);
    ASSERT_EQ(surface->Initialize(), S_OK) << "a second Initialize starts with a Shutdown";
    surface->Shutdown();
    ASSERT_EQ(surface->Initialize(), S_OK);

    surface->BeginDraw();
    surface->ClearScreen();
    const RECT dot{0, 0, 1, 1};
    FillRect(surface->GetHDC(), &dot, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    surface->EndDraw();
    // The pixels start 4 bytes into the record. The first one is a palette index on the monochrome
    // surface and a blue byte on the colour one; white is above 128 in both.
    const auto* pixels = reinterpret_cast<const BYTE*>(surface->GetDeviceBitmap()) + 4;
    EXPECT_GT(pixels[0], 128);
}

TEST_P(Surface, ABracketOpensOnceAndGivesThePreviousBitmapBack)
{
    ASSERT_EQ(surface->Initialize(), S_OK);
    const HDC hdc = surface->GetHDC();
    // The object selected before the bracket: the DC's own default bitmap.
    const HGDIOBJ original = SelectObject(hdc, surface->GetHBITMAP());
    ASSERT_NE(original, nullptr);
    // Put back, so that the bracket below starts with the DC's own bitmap selected and has that
    // one to restore.
    SelectObject(hdc, original);

    // The second call must not save the selected bitmap again: by then that is the drawing bitmap,
    // and EndDraw would put it back in place of the original.
    surface->BeginDraw();
    surface->BeginDraw();
    // A fresh DC has black text on white, so these values show that BeginDraw has set the colours.
    EXPECT_EQ(GetTextColor(hdc), 0x00FFFFFFu);
    EXPECT_EQ(GetBkColor(hdc), 0x00000000u);
    surface->EndDraw();

    // SelectObject returns what was selected until now, so it serves as the query. It also leaves
    // the drawing bitmap selected, which the next line undoes.
    EXPECT_EQ(SelectObject(hdc, surface->GetHBITMAP()), original) << "one EndDraw closes the bracket";
    SelectObject(hdc, original);
    surface->EndDraw();  // no bracket open: nothing happens
    EXPECT_EQ(SelectObject(hdc, original), original);
}

TEST_P(Surface, ShutdownInsideABracketReleasesEverything)
{
    ASSERT_EQ(surface->Initialize(), S_OK);
    surface->BeginDraw();
    surface->Shutdown();
    EXPECT_EQ(surface->GetHBITMAP(), nullptr);
    EXPECT_EQ(surface->GetHDC(), nullptr);
    // The bracket's DC is gone by now, so this call has to do nothing.
    surface->EndDraw();
    ASSERT_EQ(surface->Initialize(), S_OK);
    surface->BeginDraw();
    // Had Shutdown left the bracket marked as open, this BeginDraw would be ignored and the new DC
    // would still have its default black text.
    EXPECT_EQ(GetTextColor(surface->GetHDC()), 0x00FFFFFFu) << "a new bracket opens after the re-Initialize";
    surface->EndDraw();
}

// The picture is drawn into the record that is sent: a frame costs no copy.
TEST_P(Surface, TheRecordsPixelsAreTheDrawingItselfOnACacheLine)
{
    ASSERT_EQ(surface->Initialize(), S_OK);
    BITMAP bitmap{};
    // For a DIB section, GetObjectW also gives the address of the pixel memory in bmBits.
    ASSERT_EQ(GetObjectW(surface->GetHBITMAP(), sizeof bitmap, &bitmap), int(sizeof bitmap));
    const auto* record = reinterpret_cast<const BYTE*>(surface->GetDeviceBitmap());
    EXPECT_EQ(record + sizeof(DeviceBitmap), bitmap.bmBits);
    // The pixels lie on the 64-byte boundary, not the start of the record, which is a header's
    // length before it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bitmap.bmBits) % 64, 0u);

    surface->BeginDraw();
    const RECT dot{2, 0, 3, 1};
    FillRect(surface->GetHDC(), &dot, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    surface->EndDraw();
    // The dot is at x 2, so its first byte is at offset 2 with one byte per pixel and at offset 8
    // with four.
    const int bytesPerPixel = GetParam().drawingBits / 8;
    EXPECT_GT(record[sizeof(DeviceBitmap) + 2 * bytesPerPixel], 128) << "drawn, before any GetDeviceBitmap";

    surface->Shutdown();
    const DeviceBitmap* blank = surface->GetDeviceBitmap();
    ASSERT_NE(blank, nullptr) << "a record is still handed out after Shutdown";
    EXPECT_EQ(blank->format, GetParam().deviceBits == 1 ? BitmapFormatMono : BitmapFormatColor);
}

TEST_P(Surface, ASurfaceWithoutPixelsCanBeAskedForAFrame)
{
    // Never initialised: no DC and no pixel memory; nothing may be read.
    surface->BeginDraw();
    // ClearScreen is called with no DC behind it and has to cope with that on both surfaces.
    surface->ClearScreen();
    surface->EndDraw();
    const DeviceBitmap* record = surface->GetDeviceBitmap();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->format, GetParam().deviceBits == 1 ? BitmapFormatMono : BitmapFormatColor);
}

// Runs each TEST_P above once for each kind and ends the test's name with Mono or Color instead of
// an index.
INSTANTIATE_TEST_SUITE_P(Kinds, Surface, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// A device whose drawing bitmap cannot be made: the failure releases
// everything and leaves the sizes at 0.
class BrokenSurface : public CLCDGfxBase {
public:
    HRESULT Initialize() override
    {
        Shutdown();
        // Set before anything can fail, so that the zeros the test finds afterwards prove that the
        // failure path has reset them.
        width = 16;
        height = 16;
        if (CreateMemoryDC() != S_OK)
            return E_FAIL;
        return CreateDrawingBitmap(3);  // a depth no DIB section has
    }
    int GetBitsPerPixel() override { return 32; }
};

TEST(CLCDGfxBase, AFailedDrawingBitmapReleasesEverything)
{
    BrokenSurface surface;
    EXPECT_EQ(surface.Initialize(), E_FAIL);
    EXPECT_EQ(surface.GetWidth(), 0);
    EXPECT_EQ(surface.GetHeight(), 0);
    EXPECT_EQ(surface.GetHDC(), nullptr);
    EXPECT_EQ(surface.GetHBITMAP(), nullptr);
    EXPECT_EQ(surface.GetBitmapInfo(), nullptr);
    EXPECT_EQ(surface.GetDeviceBitmap(), nullptr) << "the base has no record of its own";
}

}  // namespace
