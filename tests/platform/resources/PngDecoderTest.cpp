/*
 * Decodes small PNG fixtures and compares size and pixels with values written out by hand, then
 * feeds the decoder broken input. Success must give the stored colours unchanged, and failure must
 * give an error text and an emptied image.
 */
#include <gtest/gtest.h>

#include "platform/resources/PngDecoder.h"
#include "tests/platform/resources/Fixtures.h"

namespace {

using resources::DecodedImage;
using resources::PngDecoder;

// A failed decode is recorded but does not stop the caller, whose own comparisons then run on
// whatever image came back.
DecodedImage Decode(const std::vector<uint8_t>& bytes)
{
    DecodedImage image;
    std::string error;
    EXPECT_TRUE(PngDecoder::Decode(bytes.data(), bytes.size(), image, error)) << error;
    return image;
}

// The fixtures are one row high, so the number of pixels listed is also the expected width: two
// for each case below.
struct DecodeCase {
    const char* file;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, not premultiplied
};

class DecodesToBgra : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesToBgra, KeepsTheStoredValues)
{
    const DecodedImage image = Decode(ReadFixture(GetParam().file));
    EXPECT_EQ(image.width, static_cast<int>(GetParam().pixels.size()));
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.pixels, GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DecodesToBgra,
                         testing::Values(DecodeCase{"palette-trns.png", {0xFF0A141E, 0x80C86432}},
                                         DecodeCase{"grey16.png", {0xFF121212, 0xFFFFFFFF}},
                                         // gAMA 1.0 would brighten these if gamma were applied.
                                         DecodeCase{"gamma-one.png", {0xFF6496C8, 0x00C86432}}));

TEST(PngDecoder, RefusesWhatIsNotAWholePng)
{
    const std::vector<uint8_t> good = ReadFixture("gamma-one.png");
    // If the fixture could not be read, the truncated case would shrink to a second empty one and
    // test nothing new.
    ASSERT_FALSE(good.empty());
    struct Bad {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Bad> cases{
        {"empty", {}},
        {"garbage", std::vector<uint8_t>(64, 0x42)},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"too wide", ReadFixture("too-wide.png")},
    };
    for (const Bad& c : cases) {
        DecodedImage image;
        // A leftover width from earlier use: the decoder has to reset it to 0 when it fails, not
        // just leave the image alone.
        image.width = 9;
        std::string error;
        EXPECT_FALSE(PngDecoder::Decode(c.bytes.data(), c.bytes.size(), image, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
}

}  // namespace
