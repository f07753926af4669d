/*
 * Checks which font file and which metrics the resolver picks for a family name with its bold and
 * italic flags. A table of cases runs through one parameterized test that compares the file's name
 * and the metrics, and a separate test asks for a family that does not exist. The expected names
 * are Liberation files, so the table needs a machine with those fonts installed.
 */
#include "platform/text/FontResolver.h"

#include <gtest/gtest.h>

#include <filesystem>

using pistevo::text::FaceMetrics;
using pistevo::text::FontResolver;

namespace {

// Drops the directory, which differs between systems, so a case can name the file alone.
std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

struct ResolveCase {
    const char* family;
    bool bold;
    bool italic;
    const char* expectedFile;
    // Compared apart from the file, because one file serves both ways: LiberationSans-Regular.ttf
    // is Own for "Arial" and DialogFamily for "MS Shell Dlg".
    FaceMetrics expectedMetrics;
};

class FontResolverTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(FontResolverTest, ResolvesTheFacesTheSystemNames)
{
    const ResolveCase& c = GetParam();
    const auto resolution = FontResolver::Resolve({c.family, c.bold, c.italic});
    ASSERT_TRUE(resolution.Ok()) << resolution.error;
    EXPECT_EQ(FileName(resolution.file.path), c.expectedFile) << "family \"" << c.family << "\"";
    EXPECT_EQ(resolution.metrics, c.expectedMetrics) << "family \"" << c.family << "\"";
}

// Faces the machine lacks take Liberation Sans, whatever fontconfig's own
// preference; an installed family is taken as it is. Standing in for the
// dialog family, Liberation Sans is measured as that family.
INSTANTIATE_TEST_SUITE_P(
    Faces, FontResolverTest,
    testing::Values(
        ResolveCase{"Arial", false, false, "LiberationSans-Regular.ttf", FaceMetrics::Own},
        ResolveCase{"Arial", true, false, "LiberationSans-Bold.ttf", FaceMetrics::Own},
        ResolveCase{"Arial", false, true, "LiberationSans-Italic.ttf", FaceMetrics::Own},
        ResolveCase{"Microsoft Sans Serif", false, false, "LiberationSans-Regular.ttf", FaceMetrics::DialogFamily},
        ResolveCase{"microsoft sans serif", true, false, "LiberationSans-Bold.ttf", FaceMetrics::DialogFamily},
        ResolveCase{"MS Shell Dlg", false, false, "LiberationSans-Regular.ttf", FaceMetrics::DialogFamily},
        ResolveCase{"", false, false, "LiberationSans-Regular.ttf", FaceMetrics::DialogFamily},
        ResolveCase{"Liberation Sans", false, false, "LiberationSans-Regular.ttf", FaceMetrics::Own},
        ResolveCase{"Liberation Mono", false, false, "LiberationMono-Regular.ttf", FaceMetrics::Own}));

TEST(FontResolverFallback, AnUnknownFaceStillGetsAFont)
{
    const auto resolution = FontResolver::Resolve({"No Such Face Anywhere", false, false});
    ASSERT_TRUE(resolution.Ok()) << resolution.error;
    // Accepts whichever file is chosen, as long as the path leads to one on disk.
    EXPECT_TRUE(std::filesystem::exists(resolution.file.path));
}

}  // namespace
