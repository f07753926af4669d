// The running applet reloads its airfields file when the file changes: the
// airfield on display stays on display by its number and ICAO code, both
// pages show the new texts, and a file that no longer loads leaves the list
// as it was and says why.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "applet/CRididIdiVaroApp.h"
#include "applet/resources/AppletResources.h"
#include "platform/shell/recording/RecordingFileWatcher.h"
#include "tests/applet/AppletFixture.h"

namespace {

namespace fs = std::filesystem;

class ReloadTest : public AppletFixture {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pistevo-reload-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        file = (folder / "Airfields.xml").string();
        fs::copy_file(SourceFile("tests/applet/fixtures/three.xml"), file);
        service.PlugBeforeConnect({DeviceTypeMono, DeviceTypeColor});
        MakeController(file);
        controller->WatchAirfields(watcher);
        controller->OnReloadProblem([this](UINT problem, const std::string& message) {
            (message.empty() ? over : problems).push_back(message.empty() ? std::to_string(problem) : message);
        });
    }

    void TearDown() override { fs::remove_all(folder); }

    void Save(const std::string& fixture) const
    {
        fs::copy_file(SourceFile(fixture), file, fs::copy_options::overwrite_existing);
    }

    void SaveText(const std::string& text) const { std::ofstream(file, std::ios::trunc) << text; }

    // The load runs on its own thread in real time while the loop stands on
    // the virtual clock: an idle step waits for it to finish, and its result
    // is taken before the next idle step.
    void WaitForTheLoad() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (controller->ReloadLoading() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(controller->ReloadLoading());
    }

    // Runs with the mono keyboard's forward button pressed `forward` times,
    // then the file saved by `save` and its watcher told; the step after
    // the reload's result is in calls `check`.
    void RunWithReload(int forward, const std::function<void()>& save, const std::function<void()>& check)
    {
        const int changeAt = 2 * forward + 4;
        Run(changeAt + 4, [&](int tick) {
            if (tick >= 1 && tick <= 2 * forward) {
                service.Press(DeviceTypeMono, tick % 2 == 1 ? SoftButtonMono3 : 0);
            }
            if (tick == changeAt) {
                save();
                EXPECT_TRUE(watcher.Change());
            }
            if (tick == changeAt + 1) {
                WaitForTheLoad();
            }
            if (tick == changeAt + 2) {
                check();
            }
        });
    }

    // three.xml as it was loaded, with Bravo on display, both pages as they
    // were: only the mono keyboard stepped, so the colour page still shows
    // the first airfield, and a reload that fails refreshes nothing.
    void ExpectSecondOfThreeShown() const
    {
        EXPECT_EQ(controller->Airbases().size(), 3u);
        EXPECT_EQ(controller->CurrentIndex(), 1u);
        EXPECT_EQ(MonoName(), u"8.Bravo");
        EXPECT_EQ(ColorName(), u"7.Alpha");
    }

    std::u16string MonoName() const { return TextOf(controller->Mono().m_monoName); }
    std::u16string ColorName() const { return TextOf(controller->Color().m_colorName); }

    fs::path folder;
    std::string file;
    pistevo::shell::RecordingFileWatcher watcher;
    std::vector<std::string> problems;
    // The problems told over, by number.
    std::vector<std::string> over;
};

TEST_F(ReloadTest, TheShownAirfieldStaysShownWhereverTheNewFileHasIt)
{
    RunWithReload(
        1, [&] { Save("tests/applet/fixtures/three-edited.xml"); },
        [&] {
            EXPECT_EQ(controller->Airbases().size(), 4u);
            EXPECT_EQ(controller->CurrentIndex(), 2u);
            EXPECT_EQ(MonoName(), u"8.Bravo Two");
            EXPECT_EQ(ColorName(), u"8.Bravo Two");
        });
    EXPECT_EQ(problems, std::vector<std::string>{});
}

TEST_F(ReloadTest, WhereTheNumberAndIcaoAreNoLongerTogetherTheListStartsAtItsFirst)
{
    // Alpha, number 7 at EGAA, is shown; the new file has number 7 at EGXX.
    RunWithReload(
        0, [&] { Save("tests/applet/fixtures/three-edited.xml"); },
        [&] {
            EXPECT_EQ(controller->CurrentIndex(), 0u);
            EXPECT_EQ(MonoName(), u"10.Delta");
            EXPECT_EQ(ColorName(), u"10.Delta");
        });
}

TEST_F(ReloadTest, AFileThatIsNoLongerAnAirfieldsFileKeepsTheListAndSaysWhy)
{
    RunWithReload(
        1, [&] { SaveText("<Airfields><Oops/></Airfields>"); }, [&] { ExpectSecondOfThreeShown(); });
    EXPECT_EQ(problems, std::vector<std::string>{
                            file + ":1: bad airbase: Oops\npistevo: still showing the airfields loaded before"});
}

TEST_F(ReloadTest, ARemovedFileKeepsTheListAndSaysWhy)
{
    RunWithReload(
        1, [&] { fs::remove(file); }, [&] { ExpectSecondOfThreeShown(); });
    EXPECT_EQ(problems, std::vector<std::string>{file + ": bad parse\npistevo: " + file +
                                                 ": No such file or directory\npistevo: still showing the airfields "
                                                 "loaded before"});
}

TEST_F(ReloadTest, TheWatchCoversTheRunOnly)
{
    bool watchingWhileRunning = false;
    Run(3, [&](int) { watchingWhileRunning = watcher.Watching() && watcher.Path() == file; });
    EXPECT_TRUE(watchingWhileRunning);
    EXPECT_FALSE(watcher.Watching()) << "still watching after the window went";
}

TEST_F(ReloadTest, AWatchThatCannotStartIsToldAndTheRunGoesOn)
{
    watcher.FailNextWatch("/nowhere: No such file or directory");
    EXPECT_EQ(Run(5), 0);
    EXPECT_GT(shell.TimerTicks(), 0);
    EXPECT_EQ(problems, std::vector<std::string>{"pistevo: cannot watch /nowhere: No such file or directory; the "
                                                 "airfields file is reloaded on SIGHUP only"});
}

// A watch lost while the applet runs (its folder can no longer be watched)
// is said once, however often the watcher tells it, and stays in the tip
// until the watch is back.
TEST_F(ReloadTest, ALostWatchIsToldOnceAndStaysInTheTipUntilItIsBack)
{
    const std::string lost = folder.string() + ": Too many levels of symbolic links";
    Run(8, [&](int tick) {
        if (tick == 2 || tick == 3) {
            EXPECT_TRUE(watcher.SetProblem(lost));
        }
        if (tick == 5) {
            EXPECT_TRUE(watcher.SetProblem(""));
        }
    });
    EXPECT_EQ(problems, std::vector<std::string>{"pistevo: cannot watch " + lost +
                                                 "; the airfields file is reloaded on SIGHUP only"});
    EXPECT_EQ(over, std::vector<std::string>{std::to_string(CRididIdiVaroDlg::kWatchLost)});
    int tipsWith = 0;
    int tipsAfter = 0;
    for (const std::string& call : shell.Calls()) {
        if (call.find("Icon modify") != std::string::npos && call.find("tip") != std::string::npos) {
            const bool with = call.find("\nfile not watched: reload it with SIGHUP") != std::string::npos;
            tipsWith += with ? 1 : 0;
            tipsAfter += (!with && tipsWith > 0) ? 1 : 0;
        }
    }
    EXPECT_EQ(tipsWith, 1) << "the tip said so once, when the watch was lost";
    EXPECT_EQ(tipsAfter, 1) << "and once more without it, when the watch was back";
}

// SIGHUP reloads the file and takes its links and folders anew, which a
// change the watch did not see may have moved.
TEST_F(ReloadTest, AHangupWatchesTheFileAnewAndReloadsIt)
{
    Run(6, [&](int tick) {
        if (tick == 2) {
            Save("tests/applet/fixtures/three-edited.xml");
            PostMessageW(controller->GetSafeHwnd(), CRididIdiVaroDlg::kAirfieldsChanged, CRididIdiVaroDlg::kFromHangup,
                         0);
        }
        if (tick == 3) {
            WaitForTheLoad();
        }
    });
    EXPECT_EQ(watcher.Watches(), 2);
    EXPECT_EQ(controller->Airbases().size(), 4u);
    EXPECT_EQ(problems, std::vector<std::string>{});
}

// The application object tells the user of a reload that fails as of a run
// that cannot start, on stderr and on the desktop, as one notice that stands
// for the problem: a second bad save replaces it, and the file fixed takes it
// away. The run goes on and ends 0.
TEST_F(ReloadTest, TheApplicationTellsOfAFailedReloadAsOneNoticeThatGoesWhenTheFileIsFixed)
{
    // The single-instance lock of the test's own.
    const std::string runtime = (folder / "runtime").string();
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    std::ostringstream err;
    CRididIdiVaroApp app(AppletResources(), AirfieldsLocation::Named(file), err);
    app.WatchAirfieldsWith(watcher);
    shell.OnIdle([&](int ticks) {
        auto* running = static_cast<CRididIdiVaroDlg*>(app.m_pMainWnd);
        const auto waitForTheLoad = [running] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (running->ReloadLoading() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        if (ticks == 2 || ticks == 4) {
            SaveText("<Airfields><Oops/></Airfields>");
            EXPECT_TRUE(watcher.Change());
        } else if (ticks == 6) {
            Save("tests/applet/fixtures/three-edited.xml");
            EXPECT_TRUE(watcher.Change());
        } else if (ticks == 3 || ticks == 5 || ticks == 7) {
            waitForTheLoad();
        } else if (ticks == 9) {
            shell.ChooseFromNextPopup(CRididIdiVaroDlg::kExitCommand);
            PostMessageW(running->GetSafeHwnd(), CRididIdiVaroDlg::kTrayMessage, CRididIdiVaroDlg::kTrayIconId,
                         WM_RBUTTONUP);
        }
    });
    EXPECT_EQ(app.Run(), 0);
    if (previous.empty()) {
        unsetenv("XDG_RUNTIME_DIR");
    } else {
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    }

    const std::string message = file + ":1: bad airbase: Oops\npistevo: still showing the airfields loaded before";
    EXPECT_EQ(err.str(), message + "\n" + message + "\n");
    std::vector<std::string> notifications;
    for (const std::string& call : shell.Calls()) {
        if (call.find(" notification ") != std::string::npos) {
            notifications.push_back(call);
        }
    }
    const std::string topic = std::to_string(CRididIdiVaroDlg::kReloadFailed);
    EXPECT_EQ(notifications, (std::vector<std::string>{"Standing notification " + topic + " Pistevo: " + message,
                                                       "Standing notification " + topic + " Pistevo: " + message,
                                                       "Standing notification " + topic + " closed"}));
}

}  // namespace
