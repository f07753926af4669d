/*
 * Loads the background picture from a module's resources and checks the bitmap that comes out, its
 * pixels, and that a failed load or a release leaves nothing behind. The fixture starts GDI+
 * before a test and shuts it down after; one test does without the fixture to see the load fail.
 * The pictures are locals of the test bodies, so they are destroyed before TearDown ends GDI+. The
 * failure cases differ only in the module they load from.
 */
#include <gtest/gtest.h>

#include "applet/pages/cBitmap.h"
#include "applet/resources/AppletResources.h"

#include <cstring>

HINSTANCE NoPicture();     // fixtures/no-picture.txt
HINSTANCE EmptyPicture();  // fixtures/empty-picture.txt
HINSTANCE BadPicture();    // fixtures/bad-picture.txt

namespace {

class cBitmapTest : public testing::Test {
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token); }

    ULONG_PTR token = 0;
};

void ExpectEmpty(const cBitmap& picture)
{
    EXPECT_EQ(picture.GetHBITMAP(), nullptr);
    EXPECT_EQ(picture.GetWidth(), 0);
    EXPECT_EQ(picture.GetHeight(), 0);
}

// Reads 0xAARRGGBB straight from the bitmap's memory, so the record must come from a bitmap whose
// bits GetObjectW exposes. Rows are bmWidthBytes apart and a pixel takes 4 bytes: with rows of
// 1280 bytes, pixel (319, 239) lies at 239 * 1280 + 4 * 319 = 307196.
uint32_t Pixel(const BITMAP& record, int x, int y)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(record.bmBits) + y * record.bmWidthBytes + 4 * x, 4);
    return value;
}

TEST_F(cBitmapTest, LoadsTheBackgroundAsAnOpaque32BitPictureOfItsSize)
{
    cBitmap picture;
    ASSERT_EQ(picture.LoadFromResource(AppletResources()), S_OK);
    EXPECT_EQ(picture.GetWidth(), 320);
    EXPECT_EQ(picture.GetHeight(), 240);
    BITMAP record{};
    ASSERT_EQ(GetObjectW(picture.GetHBITMAP(), sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.bmBitsPixel, 32);
    EXPECT_EQ(record.bmWidth, 320);
    EXPECT_EQ(record.bmHeight, 240);
    // Top row first: black at the top left, dark blue at the bottom right, opaque.
    EXPECT_EQ(Pixel(record, 0, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(record, 319, 239), 0xFF010868u);
}

struct FailureCase {
    const char* name;
    // A function rather than a handle, so that the module is asked for when the test runs and not
    // while the cases are being registered.
    HINSTANCE (*instance)();
};

class cBitmapFailures : public cBitmapTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(cBitmapFailures, ReturnEFailAndHoldNothingEvenAfterAGoodLoad)
{
    cBitmap picture;
    // The good load gives the picture something to lose; without it, a failure that kept the old
    // bitmap would pass unseen.
    ASSERT_EQ(picture.LoadFromResource(AppletResources()), S_OK);
    EXPECT_EQ(picture.LoadFromResource(GetParam().instance()), E_FAIL);
    ExpectEmpty(picture);
}

INSTANTIATE_TEST_SUITE_P(Modules, cBitmapFailures,
                         testing::Values(FailureCase{"NoResource147", NoPicture},
                                         FailureCase{"EmptyResource", EmptyPicture}, FailureCase{"NotAPng", BadPicture},
                                         FailureCase{"NullInstance", [] { return HINSTANCE{}; }}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(cBitmap, FailsWhileGdiplusIsNotStarted)
{
    cBitmap picture;
    EXPECT_EQ(picture.LoadFromResource(AppletResources()), E_FAIL);
    ExpectEmpty(picture);
}

// The sanitizer build's leak check sees a first picture that a second load kept.
TEST_F(cBitmapTest, LoadingAgainHoldsOnePicture)
{
    cBitmap picture;
    ASSERT_EQ(picture.LoadFromResource(AppletResources()), S_OK);
    ASSERT_EQ(picture.LoadFromResource(AppletResources()), S_OK);
    EXPECT_EQ(picture.GetWidth(), 320);
    EXPECT_NE(picture.GetHBITMAP(), nullptr);
}

TEST_F(cBitmapTest, ReleaseEmptiesAndIsHarmlessWhenEmpty)
{
    cBitmap picture;
    picture.Release();
    ExpectEmpty(picture);
    ASSERT_EQ(picture.LoadFromResource(AppletResources()), S_OK);
    picture.Release();
    ExpectEmpty(picture);
    picture.Release();
    ExpectEmpty(picture);
}

}  // namespace
