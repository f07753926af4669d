/*
 * Draws or decodes the pictures in the applet's own resource table and checks the pixels that come
 * out. Icons go through LoadImageW and DrawIconEx onto a TestDib first filled with a known
 * background, so a pixel that keeps that background was transparent. The PNG background is found
 * as a raw resource, then either decoded for its pixels or searched as bytes for its chunk names.
 * The tests share no state, and each loads what it needs.
 */
#include <gtest/gtest.h>

#include "platform/resources/PngDecoder.h"
#include "tests/platform/gdi/TestDib.h"
#include "tests/platform/resources/Fixtures.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The monochrome page's arrow marks: opaque black except these white pixels.
const Pixels rightArrow{{4, 0}, {4, 1}, {5, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}};
const Pixels leftArrow{{2, 0}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}};

class ArrowIcons : public testing::TestWithParam<std::pair<WORD, Pixels>> {};

TEST_P(ArrowIcons, AreOpaqueBlackWithTheirWhitePixels)
{
    HICON icon =
        static_cast<HICON>(LoadImageW(AppletPictures(), MAKEINTRESOURCEW(GetParam().first), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(icon, nullptr);
    TestDib dib(16, 16, 8);
    dib.SetAll(200);  // mid-grey index: whatever shows through would stay 200
    ASSERT_TRUE(DrawIconEx(dib.dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
    Pixels white;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // A transparent pixel would still read 200 and stop the test here, so getting through
            // the loops also proves that the whole 16x16 square is opaque.
            ASSERT_TRUE(dib.Get(x, y) == 0 || dib.Get(x, y) == 129) << x << "," << y << ": " << dib.Get(x, y);
            if (dib.Get(x, y) == 129)
                white.insert({x, y});
        }
    EXPECT_EQ(white, GetParam().second);
    DestroyIcon(icon);
}

INSTANTIATE_TEST_SUITE_P(Resources, ArrowIcons,
                         testing::Values(std::make_pair(WORD{142}, rightArrow), std::make_pair(WORD{150}, leftArrow)));

TEST(ApplicationIcon, HasTransparentCornersAndAnOpaqueMiddleAtEverySize)
{
    for (int size : {48, 32, 16}) {
        HICON icon = static_cast<HICON>(LoadImageW(AppletPictures(), MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        TestDib dib(size, size, 32);
        // Opaque magenta, with red 0xFF and green 0. A corner of 0xFFF508FA would pass as a faint
        // trace: red 0xF5 is at least 0xF0 and green 0x08 at most 0x10.
        dib.SetAll(0xFFFF00FF);
        // Width and height 0 without DI_DEFAULTSIZE draw the icon at its own size, so a wrongly
        // sized image would not be stretched to fit.
        ASSERT_TRUE(DrawIconEx(dib.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
        // The rounded corner lets the background show, all but an antialiased trace.
        const uint32_t corner = dib.Get(0, 0);
        EXPECT_GE((corner >> 16) & 0xFF, 0xF0u) << size;
        EXPECT_LE((corner >> 8) & 0xFF, 0x10u) << size;
        EXPECT_NE(dib.Get(size / 2, size / 2), 0xFFFF00FFu) << size;
        DestroyIcon(icon);
    }
}

TEST(Background, IsAnOpaqueGradientFromBlackToDarkBlue)
{
    HRSRC resource = FindResourceW(AppletPictures(), MAKEINTRESOURCEW(147), u"PNG");
    ASSERT_NE(resource, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(AppletPictures(), resource)));
    resources::DecodedImage image;
    std::string error;
    ASSERT_TRUE(resources::PngDecoder::Decode(bytes, SizeofResource(AppletPictures(), resource), image, error))
        << error;
    // The loops below index by these numbers, so a wrong size has to end the test first.
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 240);
    for (uint32_t pixel : image.pixels)
        ASSERT_EQ(pixel >> 24, 0xFFu);
    EXPECT_EQ(image.pixels.front(), 0xFF000000u);
    EXPECT_EQ(image.pixels.back(), 0xFF010868u);  // red 1, green 8, blue 104
    // Smooth: neighbours differ by at most one step in each channel.
    for (int y = 0; y < 240; ++y)
        for (int x = 1; x < 320; ++x) {
            // Rows follow each other without padding. The casts to int matter: 3 minus 4 in
            // unsigned arithmetic would wrap instead of giving -1.
            const uint32_t a = image.pixels[y * 320 + x - 1], b = image.pixels[y * 320 + x];
            for (int shift = 0; shift < 24; shift += 8)
                ASSERT_LE(std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)), 1);
        }
}

TEST(Background, CarriesThePhysicalSizeAndColourChunks)
{
    HRSRC resource = FindResourceW(AppletPictures(), MAKEINTRESOURCEW(147), u"PNG");
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(AppletPictures(), resource)));
    // The length is passed because a PNG contains zero bytes, at which a string built from the
    // pointer alone would end.
    const std::string file(bytes, SizeofResource(AppletPictures(), resource));
    for (const char* chunk : {"pHYs", "cHRM", "iCCP"})
        EXPECT_NE(file.find(chunk), std::string::npos) << chunk;
}

}  // namespace
