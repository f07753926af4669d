// pistevo --render: every airfield's pages as PNG files, drawn as the
// running applet draws them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "applet/RenderMode.h"
#include "tests/support/Golden.h"
#include "tests/support/RgbImage.h"

namespace {

namespace fs = std::filesystem;

class RenderModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pistevo-render-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override { fs::remove_all(directory); }

    static std::string Source(const std::string& relative) { return std::string(PISTEVO_SOURCE_DIR) + "/" + relative; }

    fs::path directory;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(RenderModeTest, WritesBothPagesOfEveryAirfieldAsTheKeyboardsShowThem)
{
    const fs::path pages = directory / "pages";
    const RenderMode render(AirfieldsLocation::Named(Source("examples/Airfields.xml")), pages.string());
    EXPECT_EQ(render.Run(out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(pages)) {
        ++files;
    }
    EXPECT_EQ(files, 26u);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), (pages / "001-mono.png").string());

    // The first monochrome page is the frame the keyboard gets from the
    // running applet, pixel for pixel.
    std::string why;
    const auto mono = pistevo::test::ReadPng((pages / "001-mono.png").string(), why);
    ASSERT_TRUE(mono.has_value()) << why;
    EXPECT_TRUE(pistevo::test::MatchesGolden(*mono, "tests/applet/golden/mono_page.png"));
    const auto color = pistevo::test::ReadPng((pages / "013-color.png").string(), why);
    ASSERT_TRUE(color.has_value()) << why;
    EXPECT_EQ(color->width, 320);
    EXPECT_EQ(color->height, 240);
}

TEST_F(RenderModeTest, AnEmptyListGivesOnePairOfTheNoAirfieldsPage)
{
    const fs::path pages = directory / "pages";
    const RenderMode render(AirfieldsLocation::Named(Source("tests/applet/fixtures/no-airbase.xml")), pages.string());
    EXPECT_EQ(render.Run(out, err), 0) << err.str();
    EXPECT_EQ(out.str(), (pages / "001-mono.png").string() + "\n" + (pages / "001-color.png").string() + "\n");
    std::string why;
    const auto mono = pistevo::test::ReadPng((pages / "001-mono.png").string(), why);
    ASSERT_TRUE(mono.has_value()) << why;
    EXPECT_TRUE(pistevo::test::MatchesGolden(*mono, "tests/applet/golden/no_airfields_mono.png"));
    const auto color = pistevo::test::ReadPng((pages / "001-color.png").string(), why);
    ASSERT_TRUE(color.has_value()) << why;
    EXPECT_TRUE(pistevo::test::MatchesGolden(*color, "tests/applet/golden/no_airfields_colour.png"));
}

TEST(RenderModeNames, NumbersHaveAsManyDigitsAsTheLastNeedsAndAtLeastThree)
{
    struct Case {
        size_t number;
        size_t last;
        const char* name;
    };
    const Case cases[] = {
        {1, 1, "001-mono.png"},      {13, 13, "013-mono.png"},      {999, 999, "999-mono.png"},
        {1, 1000, "0001-mono.png"},  {1000, 1000, "1000-mono.png"}, {42, 123456, "000042-mono.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenderMode::PictureName(c.number, c.last, "mono"), c.name);
    }
}

TEST_F(RenderModeTest, ALoadErrorWritesNothing)
{
    const std::string file = Source("tests/applet/fixtures/malformed.xml");
    EXPECT_EQ(RenderMode(AirfieldsLocation::Named(file), (directory / "pages").string()).Run(out, err), 1);
    EXPECT_EQ(err.str(), file + ":4: bad parse\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(directory / "pages"));
}

TEST_F(RenderModeTest, ADirectoryThatCannotBeMadeIsNamedWithTheReason)
{
    std::ofstream(directory / "taken") << "a file where the folder should go";
    const fs::path pages = directory / "taken" / "pages";
    const RenderMode render(AirfieldsLocation::Named(Source("tests/applet/fixtures/three.xml")), pages.string());
    EXPECT_EQ(render.Run(out, err), 1);
    EXPECT_EQ(err.str().rfind(pages.string() + ": ", 0), 0u) << err.str();
    EXPECT_EQ(out.str(), "");
}

}  // namespace
