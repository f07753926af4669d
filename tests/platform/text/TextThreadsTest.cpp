#include "platform/text/FontLibrary.h"
#include "platform/text/TextDrawing.h"
#include "platform/win32/text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace pistevo::text;

namespace {

struct Result {
    std::vector<RECT> extents;
    std::vector<uint32_t> pixels;
};

// Measures and draws the texts into a private 32-bit buffer, going through
// the shared fonts, layouts and glyphs as every device context does.
Result DrawAll(long height, const std::vector<std::u16string>& texts)
{
    constexpr int kWidth = 200, kHeight = 40;
    Result result;
    result.pixels.assign(kWidth * kHeight, 0);
    LOGFONTW logfont{};
    logfont.lfHeight = height;
    std::u16string(u"Arial").copy(logfont.lfFaceName, LF_FACESIZE - 1);
    TextTarget target;
    target.bits = reinterpret_cast<uint8_t*>(result.pixels.data());
    target.stride = kWidth * 4;
    target.bitCount = 32;
    target.clip = {0, 0, kWidth, kHeight};
    target.textPixel = 0x00FFFFFF;
    for (int round = 0; round < 50; ++round) {
        result.extents.clear();
        for (const std::u16string& text : texts) {
            const FontLibrary::Lock lock = FontLibrary::Instance().Acquire();
            std::string error;
            SizedFont* font = FontLibrary::Instance().GetSizedFont(lock, logfont, error);
            if (font == nullptr) {
                ADD_FAILURE() << error;
                return result;
            }
            RECT rect{0, 0, kWidth, kHeight};
            TextDrawing::Run(lock, *font, text, rect, DT_NOPREFIX | DT_CALCRECT, nullptr, nullptr);
            result.extents.push_back(rect);
            RECT box{0, 0, kWidth, kHeight};
            TextDrawing::Run(lock, *font, text, box, DT_NOPREFIX | DT_RIGHT, nullptr, &target);
        }
    }
    return result;
}

// The fonts and caches are shared by every device context; contexts drawing
// on several threads at once each get what one drawing alone gets.
TEST(TextThreads, SeveralThreadsShareTheCaches)
{
    const std::vector<std::u16string> texts = {u"12.Kutaisi", u"108.90    110.30", u"Elev: 1234 ft", u"TWR:"};
    const long heights[] = {-9, -13, -18, -23};  // sizes no other test has opened yet
    std::vector<Result> together(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { together[i] = DrawAll(heights[i], texts); });
    for (std::thread& thread : threads)
        thread.join();

    for (size_t i = 0; i < 4; ++i) {
        const Result alone = DrawAll(heights[i], texts);
        ASSERT_EQ(together[i].extents.size(), alone.extents.size());
        for (size_t t = 0; t < texts.size(); ++t) {
            EXPECT_EQ(together[i].extents[t].right, alone.extents[t].right) << "height " << heights[i];
            EXPECT_EQ(together[i].extents[t].bottom, alone.extents[t].bottom) << "height " << heights[i];
        }
        EXPECT_EQ(together[i].pixels, alone.pixels) << "height " << heights[i];
    }
}

}  // namespace
