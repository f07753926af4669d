/*
 * Compares a picture with a stored PNG and turns the outcome into a gtest result. MatchesGolden
 * reads the golden, checks that the sizes agree, and only then compares pixel by pixel. On each
 * failing path Keep saves the actual picture and returns a phrase for the message; the difference
 * picture is saved only when the sizes match, since it is built from both pictures. A picture that
 * cannot be written changes the message, not the verdict.
 */
#include "tests/support/Golden.h"

#include <filesystem>
#include <sstream>

namespace pistevo::test {

namespace {

constexpr uint32_t DiffMark = 0xFF0000;

// Quarters all three channels in one shift. The mask drops the two bits that slide in from the
// channel above: 0xFFFFFF becomes 0x3FFFFF, then 0x3F3F3F. No dimmed channel exceeds 0x3F, so a
// matching pixel can't look like DiffMark.
uint32_t Dimmed(uint32_t rgb)
{
    return (rgb >> 2) & 0x3F3F3F;
}

std::string Hex(uint32_t rgb)
{
    std::ostringstream text;
    text << "#" << std::hex;
    text.width(6);
    text.fill('0');
    text << rgb;
    return text.str();
}

// Keeps only the stem of the golden's path, so "a/b/x.png" with ".diff.png" gives "x.diff.png"
// directly in the output folder.
std::string OutputPath(const std::string& golden, const char* suffix)
{
    return TestOutputDirectory() + "/" + std::filesystem::path(golden).stem().string() + suffix;
}

// Writes the picture for review; says where, or why it could not.
std::string Keep(const char* what, const RgbImage& image, const std::string& path)
{
    std::filesystem::create_directories(TestOutputDirectory());
    if (auto error = WritePng(path, image))
        return std::string(what) + " not written: " + *error;
    return std::string(what) + " written to " + path;
}

struct Difference {
    RgbImage picture;
    long count = 0;
    int firstX = -1;
    int firstY = -1;
};

// Both pictures must have the same size: the loops run over `actual`, and At does not check its
// indices in `expected`.
Difference Compare(const RgbImage& expected, const RgbImage& actual)
{
    Difference diff{RgbImage(actual.width, actual.height)};
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const bool same = expected.At(x, y) == actual.At(x, y);
            diff.picture.Set(x, y, same ? Dimmed(actual.At(x, y)) : DiffMark);
            // The count rises only for differing pixels, and the old value 0 picks out the first
            // one in row order.
            if (!same && diff.count++ == 0) {
                diff.firstX = x;
                diff.firstY = y;
            }
        }
    }
    return diff;
}

}  // namespace

std::string TestOutputDirectory()
{
    return PISTEVO_TEST_OUTPUT_DIR;
}

::testing::AssertionResult MatchesGolden(const RgbImage& actual, const std::string& golden)
{
    // Joining with an absolute `golden` drops the source folder, which is how absolute paths work
    // here.
    const std::string goldenPath = (std::filesystem::path(PISTEVO_SOURCE_DIR) / golden).string();
    const std::string actualPath = OutputPath(golden, ".actual.png");
    std::string error;
    const auto expected = ReadPng(goldenPath, error);
    if (!expected) {
        return ::testing::AssertionFailure()
               << "no golden picture (" << error << "); " << Keep("actual picture", actual, actualPath)
               << "; review it and copy it to " << goldenPath;
    }
    if (expected->width != actual.width || expected->height != actual.height) {
        return ::testing::AssertionFailure()
               << golden << " is " << expected->width << "x" << expected->height << ", the actual picture "
               << actual.width << "x" << actual.height << "; " << Keep("actual picture", actual, actualPath);
    }
    const Difference diff = Compare(*expected, actual);
    if (diff.count == 0)
        return ::testing::AssertionSuccess();
    // firstX and firstY are real coordinates here, because a count above 0 means that Compare has
    // set them.
    return ::testing::AssertionFailure() << diff.count << " pixels differ from " << golden << ", the first at ("
                                         << diff.firstX << ", " << diff.firstY << "): expected "
                                         << Hex(expected->At(diff.firstX, diff.firstY)) << ", actual "
                                         << Hex(actual.At(diff.firstX, diff.firstY)) << "; "
                                         << Keep("actual picture", actual, actualPath) << "; "
                                         << Keep("difference", diff.picture, OutputPath(golden, ".diff.png"));
}

}  // namespace pistevo::test
