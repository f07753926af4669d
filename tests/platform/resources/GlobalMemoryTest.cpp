/*
 * Exercises global memory blocks and the streams laid over them: how locks are counted, how a
 * short read is reported, and who frees the block. A stream made with FALSE leaves the block to
 * the caller, one made with TRUE frees it on the last Release.
 */
#include <gtest/gtest.h>

#include "platform/win32.h"

#include <cstring>

namespace {

// Returns an unlocked block with the text but not its terminating zero, so "abcdef" takes 6 bytes.
// The caller must free it or hand it to a stream that does.
HGLOBAL BlockOf(const char* text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, std::strlen(text));
    std::memcpy(GlobalLock(block), text, std::strlen(text));
    GlobalUnlock(block);
    return block;
}

TEST(GlobalMemory, LocksCountAndFreeReportsSuccessWithNull)
{
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 3);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 3u);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2], 0);
    EXPECT_EQ(GlobalLock(block), bytes);
    // Two locks were taken above, so the count goes from 2 to 1 here and to 0 on the next line.
    EXPECT_TRUE(GlobalUnlock(block));   // still locked once
    EXPECT_FALSE(GlobalUnlock(block));  // now unlocked
    EXPECT_FALSE(GlobalUnlock(block));  // was not locked
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
}

TEST(Stream, ReadsTheBlockToItsEndAndLeavesItWithTheOwner)
{
    HGLOBAL block = BlockOf("abcdef");
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
    // The two reads fill six of these zeroed bytes, and the rest end the string.
    char out[8] = {};
    ULONG got = 0;
    EXPECT_EQ(stream->Read(out, 4, &got), S_OK);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(stream->Read(out + 4, 4, &got), S_FALSE);
    EXPECT_EQ(got, 2u);
    EXPECT_STREQ(out, "abcdef");
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_EQ(GlobalSize(block), 6u);  // the stream did not free it
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(Stream, DeleteOnReleaseFreesTheBlockWithTheLastReference)
{
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(BlockOf("x"), TRUE, &stream), S_OK);
    EXPECT_EQ(stream->AddRef(), 2u);
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(stream->Release(), 0u);  // the leak checker sees the block go
}

TEST(Stream, RefusesANullBlockOrOut)
{
    // A junk value that is not null, so the null expected below must have been written by the
    // call.
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, FALSE, &stream), E_INVALIDARG);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, FALSE, nullptr), E_INVALIDARG);
}

}  // namespace
