/*
 * Checks the path from PNG bytes to a DIB section: bytes go into a global block, a stream is made
 * over it, a Gdiplus::Bitmap reads the stream, and GetHBITMAP yields a bitmap whose pixels are
 * compared. The fixture starts the library before each of its tests and shuts it down after. The
 * final test leaves the fixture out, to see what decoding does without a started library.
 */
#include <gtest/gtest.h>

#include "tests/platform/resources/Fixtures.h"

#include <cstring>

namespace {

// Pictures are locals of the test bodies, so they are destroyed before TearDown() shuts the
// library down; a picture kept as a fixture member would outlive it.
class GdiplusBitmap : public testing::Test {
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token); }

    // A stream over a copy of the bytes, freed with the stream.
    static IStream* StreamOf(const std::vector<uint8_t>& bytes)
    {
        // A moveable block is a handle, not an address, so it has to be locked to be written.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        // An empty vector's data() may be null, which memcpy must not be given even for zero
        // bytes.
        if (!bytes.empty())
            std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        IStream* stream = nullptr;
        // TRUE hands the block to the stream, so callers only release the stream.
        CreateStreamOnHGlobal(block, TRUE, &stream);
        return stream;
    }

    ULONG_PTR token = 0;
};

// Reads the section's memory directly, so it needs a 32-bit DIB section; y counts from the top
// only because the rows are top-down.
uint32_t Pixel(HBITMAP bitmap, int x, int y)
{
    BITMAP record{};
    GetObjectW(bitmap, sizeof record, &record);
    uint32_t value;
    std::memcpy(&value, static_cast<uint8_t*>(record.bmBits) + y * record.bmWidthBytes + 4 * x, 4);
    return value;
}

TEST_F(GdiplusBitmap, MakesATopDownPremultipliedDibSection)
{
    IStream* stream = StreamOf(ReadFixture("palette-trns.png"));
    Gdiplus::Bitmap picture(stream, FALSE);
    stream->Release();
    ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(picture.GetWidth(), 2u);
    HBITMAP bitmap = nullptr;
    // A fully transparent background leaves the picture's own alpha in the result.
    ASSERT_EQ(picture.GetHBITMAP(Gdiplus::Color(0), &bitmap), Gdiplus::Ok);
    BITMAP record{};
    // GetObjectW returns the number of bytes it stored, so this shows the record was filled whole.
    ASSERT_EQ(GetObjectW(bitmap, sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.bmWidth, 2);
    EXPECT_EQ(record.bmHeight, 1);
    EXPECT_EQ(record.bmBitsPixel, 32);
    // Opaque (10, 20, 30) is unchanged by premultiplying. In the next pixel 200 becomes 25727 /
    // 255 = 100, 100 becomes 50 and 50 becomes 25, that is 0x64, 0x32 and 0x19.
    EXPECT_EQ(Pixel(bitmap, 0, 0), 0xFF0A141Eu);
    // (200, 100, 50) at alpha 128: (c × 128 + 127) / 255.
    EXPECT_EQ(Pixel(bitmap, 1, 0), 0x80643219u);
    DeleteObject(bitmap);
}

TEST_F(GdiplusBitmap, ComposesOverAnOpaqueBackground)
{
    IStream* stream = StreamOf(ReadFixture("gamma-one.png"));
    Gdiplus::Bitmap picture(stream);
    stream->Release();
    HBITMAP bitmap = nullptr;
    // Over an opaque background the results are opaque too, hence alpha 0xFF in both pixels.
    ASSERT_EQ(picture.GetHBITMAP(Gdiplus::Color(0xFF00FF00), &bitmap), Gdiplus::Ok);
    EXPECT_EQ(Pixel(bitmap, 0, 0), 0xFF6496C8u);
    EXPECT_EQ(Pixel(bitmap, 1, 0), 0xFF00FF00u);  // a transparent pixel shows the background
    DeleteObject(bitmap);
}

// The picture is read while the bitmap is made: the block under the stream may go
// at once, and the bitmap still makes its DIB (the sanitizer build sees any late read).
TEST_F(GdiplusBitmap, NeedsNeitherStreamNorBlockOnceMade)
{
    const std::vector<uint8_t> bytes = ReadFixture("palette-trns.png");
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    IStream* stream = nullptr;
    // FALSE keeps the block with the test, which may therefore free it itself below; null from
    // GlobalFree means success.
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
    Gdiplus::Bitmap picture(stream);
    stream->Release();
    ASSERT_EQ(GlobalFree(block), nullptr);
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(picture.GetHBITMAP(Gdiplus::Color(0), &bitmap), Gdiplus::Ok);
    EXPECT_EQ(Pixel(bitmap, 0, 0), 0xFF0A141Eu);
    DeleteObject(bitmap);
}

TEST_F(GdiplusBitmap, UndecodableStreamFailsAtEveryStep)
{
    // A hundred bytes of 7 match no image signature.
    IStream* stream = StreamOf(std::vector<uint8_t>(100, 7));
    Gdiplus::Bitmap picture(stream);
    stream->Release();
    EXPECT_EQ(picture.GetLastStatus(), Gdiplus::UnknownImageFormat);
    // Starts as a non-null dummy, so the null below proves that the failing call cleared it.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    EXPECT_EQ(picture.GetHBITMAP(Gdiplus::Color(0), &bitmap), Gdiplus::UnknownImageFormat);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(picture.GetWidth(), 0u);
}

// A plain TEST, so no SetUp() has started the library; the refused startup at the end leaves
// nothing to shut down.
TEST(GdiplusStartup, DecodingNeedsAStartedLibrary)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 1);
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(block, TRUE, &stream);
    Gdiplus::Bitmap picture(stream);
    stream->Release();
    EXPECT_EQ(picture.GetLastStatus(), Gdiplus::GdiplusNotInitialized);
    ULONG_PTR token = 0;
    EXPECT_EQ(Gdiplus::GdiplusStartup(&token, nullptr, nullptr), Gdiplus::InvalidParameter);
}

}  // namespace
