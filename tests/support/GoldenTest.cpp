/*
 * Tests the picture helpers: first the conversion of raw pixels to RGB, then the comparison with
 * golden files. The GoldenFiles cases write their own goldens into the test output folder, so they
 * need no committed pictures. Each case starts from a small known picture, calls MatchesGolden,
 * and checks both the message and the files left behind.
 */
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ScreenImage.h"

namespace pistevo::test {
namespace {

TEST(ScreenImage, MonochromeIndicesUpTo128AreBlackAndTheRestWhite)
{
    // Width 3 with stride 4: the 255 at index 3 is padding, and the second row starts at index 4
    // with 7. Were the stride ignored, (0, 1) would read the 255 and come out white.
    const uint8_t bits[] = {0, 128, 129, 255, 7, 200, 0, 0};
    const RgbImage image = ImageOfPixels(bits, 3, 2, 4, 8);
    EXPECT_EQ(image.At(0, 0), 0x000000u);
    EXPECT_EQ(image.At(1, 0), 0x000000u);
    EXPECT_EQ(image.At(2, 0), 0xFFFFFFu);
    EXPECT_EQ(image.At(0, 1), 0x000000u) << "rows start a stride apart";
    EXPECT_EQ(image.At(1, 1), 0xFFFFFFu);
}

TEST(ScreenImage, ColourPixelsAreBlueGreenRedAndAnUnusedByte)
{
    // The pixels follow the header directly, where ImageOfDeviceBitmap looks for them. The bytes
    // 30 20 10 AA read as 0x102030, the fourth byte being dropped.
    struct {
        DeviceBitmap header{BitmapFormatColor};
        uint8_t pixels[8] = {0x30, 0x20, 0x10, 0xAA, 0xFF, 0x00, 0x01, 0x00};
    } record;
    const RgbImage image = ImageOfDeviceBitmap(record.header, 2, 1);
    EXPECT_EQ(image.At(0, 0), 0x102030u);
    EXPECT_EQ(image.At(1, 0), 0x0100FFu);
}

class GoldenFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One set of files per test: CTest runs the cases in parallel.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(TestOutputDirectory());
        // MatchesGolden derives its output names from the golden's stem, so its files land at this
        // same stem with ".actual.png" and ".diff.png".
        stem = TestOutputDirectory() + "/" + name;
        golden = stem + ".png";
        // Files from an earlier run would let the existence checks pass without anything being
        // written, and would give the missing-golden case a golden.
        for (const char* suffix : {".png", ".actual.png", ".diff.png"})
            std::filesystem::remove(stem + suffix);
        picture = RgbImage(4, 3);
        picture.Set(1, 1, 0xFFFFFF);
        picture.Set(3, 2, 0x123456);
    }

    std::string stem;
    std::string golden;
    RgbImage picture;
};

TEST_F(GoldenFiles, APictureMatchesItsOwnPngAndSurvivesTheRoundTrip)
{
    ASSERT_FALSE(WritePng(golden, picture).has_value());
    std::string error;
    const auto read = ReadPng(golden, error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, picture);
    EXPECT_TRUE(MatchesGolden(picture, golden));
}

TEST_F(GoldenFiles, AMismatchNamesTheFirstPixelAndKeepsActualAndDifference)
{
    ASSERT_FALSE(WritePng(golden, picture).has_value());
    RgbImage changed = picture;
    // (2, 0) comes before (0, 2) in row order, so it must be the pixel named. The second change is
    // only one step per channel from black: the comparison has no tolerance.
    changed.Set(2, 0, 0xFF00FF);
    changed.Set(0, 2, 0x010101);

    const ::testing::AssertionResult result = MatchesGolden(changed, golden);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("2 pixels differ"), std::string::npos) << message;
    EXPECT_NE(message.find("(2, 0): expected #000000, actual #ff00ff"), std::string::npos) << message;

    std::string error;
    const auto actual = ReadPng(stem + ".actual.png", error);
    ASSERT_TRUE(actual.has_value()) << error;
    EXPECT_EQ(*actual, changed);
    const auto diff = ReadPng(stem + ".diff.png", error);
    ASSERT_TRUE(diff.has_value()) << error;
    EXPECT_EQ(diff->At(2, 0), 0xFF0000u);
    EXPECT_EQ(diff->At(0, 2), 0xFF0000u);
    // This pixel is white in both pictures, and a quarter of 0xFF is 0x3F.
    EXPECT_EQ(diff->At(1, 1), 0x3F3F3Fu) << "matching pixels are dimmed";
}

TEST_F(GoldenFiles, AMissingOrDifferentlySizedGoldenFails)
{
    const ::testing::AssertionResult missing = MatchesGolden(picture, golden);
    ASSERT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("no golden picture"), std::string::npos) << missing.message();
    EXPECT_TRUE(std::filesystem::exists(stem + ".actual.png"));

    // One row shorter than the 4x3 picture, so the size check has to answer before any pixel is
    // compared.
    ASSERT_FALSE(WritePng(golden, RgbImage(4, 2)).has_value());
    const ::testing::AssertionResult resized = MatchesGolden(picture, golden);
    ASSERT_FALSE(resized);
    EXPECT_NE(std::string(resized.message()).find("is 4x2, the actual picture 4x3"), std::string::npos)
        << resized.message();
}

}  // namespace
}  // namespace pistevo::test
