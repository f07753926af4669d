// The inotify watcher on real files: each way an editor saves posts the
// owner's message, changes to other files of the folder do not, and a folder
// that cannot be watched is refused with the reason.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/shell/InotifyFileWatcher.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/WindowTarget.h"
#include "platform/win32.h"

namespace {

namespace fs = std::filesystem;
using pistevo::shell::MessageLoop;

constexpr UINT kChanged = WM_USER + 7;

class CountingWindow final : public pistevo::shell::WindowTarget {
public:
    LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        changes += message == kChanged ? 1 : 0;
        return 0;
    }
    int changes = 0;
};

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::trunc) << text; }

class InotifyFileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pistevo-watch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        file = folder / "Airfields.xml";
        Write(file, "first");
        window = MessageLoop::Instance().CreateWindow(&target);
    }

    void TearDown() override
    {
        watcher.Stop();
        MessageLoop::Instance().DestroyWindow(window);
        fs::remove_all(folder);
    }

    // Dispatches what the watcher posts until `changes` have arrived or the
    // deadline passes.
    bool WaitForChanges(int changes)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (target.changes < changes && std::chrono::steady_clock::now() < deadline) {
            if (!MessageLoop::Instance().DispatchOnePosted()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return target.changes >= changes;
    }

    fs::path folder;
    fs::path file;
    CountingWindow target;
    HWND window = nullptr;
    pistevo::shell::InotifyFileWatcher watcher;
};

struct Save {
    const char* name;
    std::function<void(const fs::path& file)> save;
};

TEST_F(InotifyFileWatcherTest, EveryWayOfSavingIsSeen)
{
    const Save saves[] = {
        {"written in place", [](const fs::path& f) { Write(f, "second"); }},
        {"renamed over it",
         [](const fs::path& f) {
             Write(f.string() + ".new", "third");
             fs::rename(f.string() + ".new", f);
         }},
        {"removed, then written anew",
         [](const fs::path& f) {
             fs::remove(f);
             Write(f, "fourth");
         }},
    };
    std::string error;
    ASSERT_TRUE(watcher.Watch(file.string(), window, kChanged, error)) << error;
    int expected = 0;
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        save.save(file);
        EXPECT_TRUE(WaitForChanges(++expected));
        // The next save must be seen on its own.
        expected = target.changes;
    }
}

TEST_F(InotifyFileWatcherTest, OtherFilesOfTheFolderAreNotTheFile)
{
    std::string error;
    ASSERT_TRUE(watcher.Watch(file.string(), window, kChanged, error)) << error;
    Write(folder / "Airfields.xml~", "a backup");
    Write(folder / "Other.xml", "another file");
    // The events come in order: once the file's own is seen, the others
    // have been read, and none of them may have posted.
    Write(file, "saved");
    ASSERT_TRUE(WaitForChanges(1));
    watcher.Stop();
    while (MessageLoop::Instance().DispatchOnePosted()) {
    }
    EXPECT_EQ(target.changes, 1);
}

TEST_F(InotifyFileWatcherTest, AFolderThatIsNotThereIsRefusedWithTheReason)
{
    std::string error;
    EXPECT_FALSE(watcher.Watch((folder / "gone" / "Airfields.xml").string(), window, kChanged, error));
    EXPECT_EQ(error, (folder / "gone").string() + ": No such file or directory");
}

}  // namespace
