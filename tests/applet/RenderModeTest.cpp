// pistevo --render: every airfield's pages as PNG files, drawn as the
// running applet draws them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <vector>

#include "applet/modes/RenderMode.h"
#include "platform/text/TextLayout.h"
#include "platform/win32.h"
#include "tests/support/Golden.h"
#include "tests/support/RgbImage.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, removed afterwards with what was rendered into
// it, and two string streams that take the place of standard output and standard error.
class RenderModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the six X's, so it needs a buffer it may change: a
        // string that is not const, passed by data().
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
    // The folder does not exist yet; the run has to make it, or the directory iterator below
    // throws.
    const fs::path pages = directory / "pages";
    const RenderMode render(AirfieldsLocation::Named(Source("examples/Airfields.xml")), pages.string());
    EXPECT_EQ(render.Run(out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(pages)) {
        ++files;
    }
    // Two pictures for each of thirteen airfields, which is why the last colour page read below is
    // number 013.
    EXPECT_EQ(files, 26u);
    // The run prints the path of each picture on a line of its own, starting with the first
    // airfield's monochrome page.
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), (pages / "001-mono.png").string());

    // The first monochrome page is the frame the keyboard gets from the
    // running applet, pixel for pixel.
    std::string why;
    const auto mono = pistevo::test::ReadPng((pages / "001-mono.png").string(), why);
    ASSERT_TRUE(mono.has_value()) << why;
    // PageGoldenTest compares a keyboard's frame with this same picture, so replacing it changes
    // what both tests expect.
    EXPECT_TRUE(pistevo::test::MatchesGolden(*mono, "tests/applet/golden/mono_page.png"));
    const auto color = pistevo::test::ReadPng((pages / "013-color.png").string(), why);
    ASSERT_TRUE(color.has_value()) << why;
    EXPECT_EQ(color->width, 320);
    EXPECT_EQ(color->height, 240);
}

// Pixels of a box of a picture, row by row.
std::vector<uint32_t> BoxOf(const pistevo::test::RgbImage& image, const RECT& box)
{
    // Right and bottom lie outside the box, as usual for a RECT: {0, 0, 128, 13} gives 13 rows of
    // 128 pixels.
    std::vector<uint32_t> pixels;
    for (LONG y = box.top; y < box.bottom; ++y) {
        for (LONG x = box.left; x < box.right; ++x) {
            pixels.push_back(image.At(x, y));
        }
    }
    return pixels;
}

// One airfield per script of the world's airfield names, their names and
// notes in it, drawn on both pages: no glyph drawn is a missing one, and
// every name and note shows, as a picture of the same airfields without
// them tells.
TEST_F(RenderModeTest, EveryScriptDrawsWithoutAMissingGlyphAndNoTextIsEmpty)
{
    const std::string fixture = Source("tests/applet/fixtures/every-script.xml");
    // The counter is shared by the whole process and may already have been raised by other tests,
    // so only its growth over this run counts.
    const uint64_t missingBefore = pistevo::text::TextLayout::MissingGlyphsDrawn();
    ASSERT_EQ(RenderMode(AirfieldsLocation::Named(fixture), (directory / "all").string()).Run(out, err), 0)
        << err.str();
    EXPECT_EQ(pistevo::text::TextLayout::MissingGlyphsDrawn() - missingBefore, 0u);

    std::ifstream in(fixture);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // [^<]* cannot run past the next tag, so each element is emptied by itself and the rest of the
    // file stays the same.
    text = std::regex_replace(text, std::regex("<name>[^<]*</name>"), "<name></name>");
    text = std::regex_replace(text, std::regex("<notes>[^<]*</notes>"), "<notes></notes>");
    const fs::path blank = directory / "blank.xml";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the second run loads it.
    std::ofstream(blank) << text;
    ASSERT_EQ(RenderMode(AirfieldsLocation::Named(blank.string()), (directory / "blank").string()).Run(out, err), 0)
        << err.str();

    struct Box {
        const char* page;
        RECT area;
    };
    // The name on the monochrome page, then the name and the notes on the colour page, as left,
    // top, right and bottom. Whatever else is drawn in these places is in both pictures, so a
    // difference can only come from the emptied text.
    const Box boxes[] = {{"mono", {0, 0, 128, 13}}, {"color", {2, 2, 272, 26}}, {"color", {0, 190, 320, 209}}};
    for (int airfield = 1; airfield <= 14; ++airfield) {
        for (const Box& box : boxes) {
            // The name has to be formed with the same last number as the run used, 14, since that
            // sets how many digits it has.
            const std::string name = RenderMode::PictureName(size_t(airfield), 14, box.page);
            std::string why;
            const auto shown = pistevo::test::ReadPng((directory / "all" / name).string(), why);
            const auto without = pistevo::test::ReadPng((directory / "blank" / name).string(), why);
            ASSERT_TRUE(shown.has_value() && without.has_value()) << why;
            EXPECT_NE(BoxOf(*shown, box.area), BoxOf(*without, box.area))
                << name << ": the text at " << box.area.left << "," << box.area.top << " shows nothing";
        }
    }

    // Right to left (Hebrew with a number after it, Arabic), Thai marks and
    // Japanese, pixel for pixel.
    for (const char* name : {"006-mono.png", "006-color.png", "007-mono.png", "007-color.png", "008-color.png",
                             "013-mono.png", "013-color.png"}) {
        std::string why;
        const auto picture = pistevo::test::ReadPng((directory / "all" / name).string(), why);
        ASSERT_TRUE(picture.has_value()) << why;
        EXPECT_TRUE(pistevo::test::MatchesGolden(*picture, std::string("tests/applet/golden/every-script/") + name));
    }
}

TEST_F(RenderModeTest, AnEmptyListGivesOnePairOfTheNoAirfieldsPage)
{
    // An empty list is not an error: the run returns 0 and still writes one pair, numbered 001,
    // with the page that a null airfield gives.
    const fs::path pages = directory / "pages";
    const RenderMode render(AirfieldsLocation::Named(Source("tests/applet/fixtures/no-airbase.xml")), pages.string());
    EXPECT_EQ(render.Run(out, err), 0) << err.str();
    // The whole output is compared, so a third picture would fail here as well as a missing one.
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
    // The width is the digit count of the last number, but at least three: 1 of 1000 becomes 0001,
    // and 42 of 123456 becomes 000042. With one width for a whole run, the file names sort in the
    // order of the numbers.
    const Case cases[] = {
        {1, 1, "001-mono.png"},     {13, 13, "013-mono.png"},      {999, 999, "999-mono.png"},
        {1, 1000, "0001-mono.png"}, {1000, 1000, "1000-mono.png"}, {42, 123456, "000042-mono.png"},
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
    // The file is loaded before the folder is made, so a failed load leaves no empty folder
    // behind.
    EXPECT_FALSE(fs::exists(directory / "pages"));
}

TEST_F(RenderModeTest, ADirectoryThatCannotBeMadeIsNamedWithTheReason)
{
    // A regular file in the place of the parent folder makes the creation fail whatever the user's
    // rights are, which a folder without write permission would not do for root.
    std::ofstream(directory / "taken") << "a file where the folder should go";
    const fs::path pages = directory / "taken" / "pages";
    const RenderMode render(AirfieldsLocation::Named(Source("tests/applet/fixtures/three.xml")), pages.string());
    EXPECT_EQ(render.Run(out, err), 1);
    // rfind from position 0 tests for a prefix: the message has to begin with the folder's path,
    // while the wording of the reason after it is left open.
    EXPECT_EQ(err.str().rfind(pages.string() + ": ", 0), 0u) << err.str();
    EXPECT_EQ(out.str(), "");
}

}  // namespace
