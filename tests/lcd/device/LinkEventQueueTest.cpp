// The queue that carries service events from the service's thread to the
// user-interface thread: nothing lost, nothing doubled, order kept, while both
// threads work on it at once (run under ThreadSanitizer too).

#include <gtest/gtest.h>

#include <thread>

#include "lcd/device/LinkEventQueue.h"

namespace {

LinkEvent Numbered(DWORD n)
{
    return {EventSoftButtons, {n, n * 3, 0, 0, 0}};
}

}  // namespace

TEST(LinkEventQueue, EmptyQueuePopsAZeroedEvent)
{
    LinkEventQueue queue;
    LinkEvent out = Numbered(7);
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_EQ(out.kind, 0u);
    EXPECT_EQ(out.values[0], 0u);
}

TEST(LinkEventQueue, EventsPushedOnAnotherThreadArriveOnceAndInOrder)
{
    constexpr DWORD kEvents = 20000;
    LinkEventQueue queue;
    std::thread service([&queue] {
        for (DWORD n = 1; n <= kEvents; ++n)
            queue.Push(Numbered(n));
    });
    DWORD expected = 1;
    while (expected <= kEvents) {
        LinkEvent out;
        if (!queue.Pop(out)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(out.values[0], expected);
        ASSERT_EQ(out.values[1], expected * 3);
        ++expected;
    }
    service.join();
    EXPECT_TRUE(queue.Empty());
}
