// The inotify watcher on real files: each way an editor saves posts the
// owner's message, also through a link into another folder, changes to other
// files of the folder do not; links re-pointed and folders removed, moved and
// made again are followed; a folder that cannot be watched is refused with
// the reason, or told when the watch is lost later.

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

void Write(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::trunc) << text;
}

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

// What the user does to the file's links and folders after the watch began;
// `save` then writes the file the path now means. A link re-pointed is new
// contents at once (one message); then `stale`, the file the path meant
// before, is written before the save, and must not be seen.
struct Rearrangement {
    const char* name;
    std::function<void(const fs::path& folder)> rearrange;
    std::function<fs::path(const fs::path& folder)> save;
    std::function<fs::path(const fs::path& folder)> stale;
    // A rearrangement in two steps may be seen as one change or as two,
    // as the watcher reads the first step alone or both together.
    int stepsSeenApart = 0;
};

class WatchFollowsTheFile : public InotifyFileWatcherTest {
protected:
    // The path is folder/cfg/Airfields.xml, a link to one/real.xml.
    void SetUp() override
    {
        InotifyFileWatcherTest::SetUp();
        for (const char* sub : {"cfg", "one", "two"}) {
            fs::create_directory(folder / sub);
        }
        Write(folder / "one" / "real.xml", "one");
        Write(folder / "two" / "real.xml", "two");
        fs::create_symlink("../one/real.xml", folder / "cfg" / "Airfields.xml");
    }
};

void RepointLink(const fs::path& link, const fs::path& target)
{
    // As ln -sf does: a new link renamed over the old one.
    fs::create_symlink(target, link.string() + ".tmp");
    fs::rename(link.string() + ".tmp", link);
}

TEST_F(WatchFollowsTheFile, EveryRearrangementIsFollowedAndWhatThePathNoLongerMeansIsNot)
{
    const auto one = [](const fs::path& f) { return f / "one" / "real.xml"; };
    const auto two = [](const fs::path& f) { return f / "two" / "real.xml"; };
    const auto cfg = [](const fs::path& f) { return f / "cfg" / "Airfields.xml"; };
    const Rearrangement cases[] = {
        {"link re-pointed", [](const fs::path& f) { RepointLink(f / "cfg" / "Airfields.xml", "../two/real.xml"); }, two,
         one},
        {"link removed and made anew",
         [](const fs::path& f) {
             fs::remove(f / "cfg" / "Airfields.xml");
             fs::create_symlink(f / "two" / "real.xml", f / "cfg" / "Airfields.xml");
         },
         two, one, 1},
        {"folder removed and made again",
         [](const fs::path& f) {
             fs::remove_all(f / "cfg");
             fs::create_directory(f / "cfg");
         },
         cfg, nullptr},
        {"folder moved away and made again",
         [](const fs::path& f) {
             fs::rename(f / "cfg", f / "cfg.old");
             fs::create_directory(f / "cfg");
         },
         cfg, nullptr},
        {"target's folder removed and made again",
         [](const fs::path& f) {
             fs::remove_all(f / "one");
             fs::create_directory(f / "one");
         },
         one, nullptr},
    };
    for (const Rearrangement& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CountingWindow window{kChanged};
        std::string error;
        ASSERT_TRUE(watcher.Watch(cfg(folder).string(), window.Handle(), kChanged, error)) << error;
        c.rearrange(folder);
        if (c.stale) {
            ASSERT_TRUE(window.WaitFor(1)) << "the link's new target is new contents";
            Write(c.stale(folder), "the file the path meant before");
        }
        Write(c.save(folder), "saved where the path leads now");
        const int wanted = c.stale ? 2 : 1;
        EXPECT_TRUE(window.WaitFor(wanted));
        if (c.stale) {
            // The events come in order: once the save is seen, the stale
            // file's write has been read and may not have posted.
            watcher.Stop();
            window.DispatchAll();
            EXPECT_GE(window.Count(0), wanted);
            EXPECT_LE(window.Count(0), wanted + c.stepsSeenApart) << "the stale file's write was seen";
        }
        EXPECT_EQ(window.Count(pistevo::shell::FileWatcher::kProblemChanged), 0);
    }
}

TEST_F(InotifyFileWatcherTest, AFolderThatIsNotThereYetIsWaitedFor)
{
    std::string error;
    ASSERT_TRUE(watcher.Watch((folder / "new" / "cfg" / "Airfields.xml").string(), window.Handle(), kChanged, error))
        << error;
    fs::create_directories(folder / "new" / "cfg");
    Write(folder / "new" / "cfg" / "Airfields.xml", "made");
    EXPECT_TRUE(window.WaitFor(1));
}

TEST_F(InotifyFileWatcherTest, AFolderThatCannotBeWatchedIsRefusedAtOnceAndToldWhenLostLater)
{
    // A folder that is a loop of links cannot be watched, even by root.
    fs::create_symlink("loop", folder / "loop");
    std::string error;
    EXPECT_FALSE(watcher.Watch((folder / "loop" / "Airfields.xml").string(), window.Handle(), kChanged, error));
    EXPECT_EQ(error, (folder / "loop").string() + ": Too many levels of symbolic links");

    const fs::path cfg = folder / "cfg";
    fs::create_directory(cfg);
    ASSERT_TRUE(watcher.Watch((cfg / "Airfields.xml").string(), window.Handle(), kChanged, error)) << error;
    EXPECT_EQ(watcher.Problem(), "");
    fs::remove_all(cfg);
    fs::create_symlink("cfg", cfg);
    ASSERT_TRUE(window.WaitFor(1));
    EXPECT_EQ(window.Count(pistevo::shell::FileWatcher::kProblemChanged), 1);
    EXPECT_EQ(watcher.Problem(), cfg.string() + ": Too many levels of symbolic links");

    fs::remove(cfg);
    fs::create_directory(cfg);
    ASSERT_TRUE(window.WaitFor(2));
    EXPECT_EQ(watcher.Problem(), "") << "watched again";
    Write(cfg / "Airfields.xml", "saved");
    EXPECT_TRUE(window.WaitFor(3));
    EXPECT_EQ(window.Count(0), 1);
}

}  // namespace
