// A reload requested while one runs is not lost: it starts when the running
// one's result is taken, and reads the file as it is then.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "applet/AirfieldsReload.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/WindowTarget.h"
#include "platform/win32.h"

namespace {

namespace fs = std::filesystem;
using pistevo::shell::MessageLoop;

constexpr UINT kReady = WM_USER + 9;

class CountingWindow final : public pistevo::shell::WindowTarget {
public:
    LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        readyMessages += message == kReady ? 1 : 0;
        return 0;
    }
    int readyMessages = 0;
};

// Waits, in real time, for the load to finish and its message to arrive.
void DeliverTheResult(const AirfieldsReload& reload, const CountingWindow& target, int messages)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((reload.Loading() || target.readyMessages < messages) && std::chrono::steady_clock::now() < deadline) {
        MessageLoop::Instance().DispatchOnePosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(target.readyMessages, messages);
}

TEST(AirfieldsReloadTest, ARequestWhileALoadRunsLoadsTheFileAgainAfterIt)
{
    char pattern[] = "/tmp/pistevo-reload-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const fs::path file = folder / "Airfields.xml";
    const fs::path fixtures = fs::path(PISTEVO_SOURCE_DIR) / "tests/applet/fixtures";
    fs::copy_file(fixtures / "three.xml", file);

    CountingWindow target;
    const HWND window = MessageLoop::Instance().CreateWindow(&target);
    {
        AirfieldsReload reload(AirfieldsLocation::Named(file.string()), kReady);
        reload.Request(window);
        reload.Request(window);
        DeliverTheResult(reload, target, 1);
        fs::copy_file(fixtures / "three-edited.xml", file, fs::copy_options::overwrite_existing);

        auto first = reload.Take();
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->airbases.size(), 3u);

        DeliverTheResult(reload, target, 2);
        auto second = reload.Take();
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(second->error, "");
        EXPECT_EQ(second->airbases.size(), 4u) << "the second load read the file as it was saved after the first";
    }
    MessageLoop::Instance().DestroyWindow(window);
    fs::remove_all(folder);
}

}  // namespace
