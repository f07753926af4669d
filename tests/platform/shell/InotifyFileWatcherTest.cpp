// The inotify watcher on real files: each way an editor saves posts the
// owner's message, also through a link into another folder, changes to other
// files of the folder do not, and a folder that cannot be watched is refused
// with the reason.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/shell/InotifyFileWatcher.h"
#include "platform/win32.h"
#include "tests/platform/shell/CountingWindow.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kChanged = WM_USER + 7;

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
    }

    void TearDown() override
    {
        watcher.Stop();
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path file;
    CountingWindow window{kChanged};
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
    ASSERT_TRUE(watcher.Watch(file.string(), window.Handle(), kChanged, error)) << error;
    int expected = 0;
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        save.save(file);
        EXPECT_TRUE(window.WaitFor(++expected));
        // The next save must be seen on its own.
        expected = window.Count();
    }
}

TEST_F(InotifyFileWatcherTest, OtherFilesOfTheFolderAreNotTheFile)
{
    std::string error;
    ASSERT_TRUE(watcher.Watch(file.string(), window.Handle(), kChanged, error)) << error;
    Write(folder / "Airfields.xml~", "a backup");
    Write(folder / "Other.xml", "another file");
    // The events come in order: once the file's own is seen, the others
    // have been read, and none of them may have posted.
    Write(file, "saved");
    ASSERT_TRUE(window.WaitFor(1));
    watcher.Stop();
    window.DispatchAll();
    EXPECT_EQ(window.Count(), 1);
}

TEST_F(InotifyFileWatcherTest, AFileReachedThroughALinkIsSeenWhereItsTargetIs)
{
    // The link in a folder of its own; its target written in place, as an
    // editor saves through a link, changes nothing in the link's folder.
    const fs::path links = folder / "links";
    fs::create_directory(links);
    fs::create_symlink(file, links / "Airfields.xml");
    std::string error;
    ASSERT_TRUE(watcher.Watch((links / "Airfields.xml").string(), window.Handle(), kChanged, error)) << error;
    Write(file, "saved through the link");
    EXPECT_TRUE(window.WaitFor(1));
    // And the link replaced by a file of its own, in the link's folder.
    Write(links / "Airfields.xml.new", "a file of its own");
    fs::rename(links / "Airfields.xml.new", links / "Airfields.xml");
    EXPECT_TRUE(window.WaitFor(2));
}

TEST_F(InotifyFileWatcherTest, AFolderThatIsNotThereIsRefusedWithTheReason)
{
    std::string error;
    EXPECT_FALSE(watcher.Watch((folder / "gone" / "Airfields.xml").string(), window.Handle(), kChanged, error));
    EXPECT_EQ(error, (folder / "gone").string() + ": No such file or directory");
}

}  // namespace
