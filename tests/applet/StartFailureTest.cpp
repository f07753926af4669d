// A run that cannot start says why on stderr and, in the same words, as a
// critical notification of the desktop, and ends with status 1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "applet/CRididIdiVaroApp.h"
#include "applet/resources/AppletResources.h"
#include "tests/applet/AppletFixture.h"

namespace {

// XDG_RUNTIME_DIR points to a fresh directory for the length of a test and gets its old value back
// afterwards, since the environment belongs to the whole process and would otherwise carry over to
// the tests that follow.
class StartFailureTest : public AppletFixture {
protected:
    // The single-instance lock of the test's own.
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array,
        // not a string literal.
        char pattern[] = "/tmp/start-failure-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            saved = old;
        }
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override
    {
        if (saved.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        }
        std::filesystem::remove_all(runtime);
    }

    // Filters the calls the shell fixture recorded and keeps their order. A search with rfind from
    // position 0 matches at the start of the text alone, so a call that merely contains the words
    // further on is left out.
    std::vector<std::string> Notifications() const
    {
        std::vector<std::string> shown;
        for (const std::string& call : shell.Calls()) {
            if (call.rfind("Critical notification ", 0) == 0) {
                shown.push_back(call);
            }
        }
        return shown;
    }

    const std::string three = SourceFile("tests/applet/fixtures/three.xml");
    std::string runtime;
    std::string saved;
};

TEST_F(StartFailureTest, AFileThatDoesNotLoadIsShownOnStderrAndOnTheDesktop)
{
    const std::string file = SourceFile("tests/applet/fixtures/malformed.xml");
    std::ostringstream err;
    CRididIdiVaroApp app(AppletResources(), AirfieldsLocation::Named(file), err);
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(err.str(), file + ":4: bad parse\n");
    EXPECT_EQ(Notifications(),
              std::vector<std::string>{"Critical notification (run ends) Pistevo: " + file + ":4: bad parse"});
}

TEST_F(StartFailureTest, ASecondInstanceIsShownOnStderrAndOnTheDesktop)
{
    // TRUE makes the test the owner at once. The mutex stays held while Run() looks for another
    // instance and is given up only after the checks.
    HANDLE first = CreateMutexW(nullptr, TRUE, CRididIdiVaroApp::kMutexName);
    ASSERT_NE(first, nullptr);
    std::ostringstream err;
    CRididIdiVaroApp app(AppletResources(), AirfieldsLocation::Named(three), err);
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(err.str(), "pistevo: already running\n");
    EXPECT_EQ(Notifications(),
              std::vector<std::string>{"Critical notification (run ends) Pistevo: pistevo: already running"});
    ReleaseMutex(first);
    CloseHandle(first);
}

TEST_F(StartFailureTest, ARunThatStartsShowsNoNotification)
{
    std::ostringstream err;
    CRididIdiVaroApp app(AppletResources(), AirfieldsLocation::Named(three), err);
    // The user's "Exit" from the tray menu, once the run is under way.
    shell.OnIdle([&](int ticks) {
        // The popup's answer is set before the click is posted, because the menu opens while that
        // message is handled. The main window is looked up here, inside the callback, as the run
        // has to have created it first.
        if (ticks == 2) {
            shell.ChooseFromNextPopup(CRididIdiVaroDlg::kExitCommand);
            PostMessageW(app.m_pMainWnd->GetSafeHwnd(), CRididIdiVaroDlg::kTrayMessage, CRididIdiVaroDlg::kTrayIconId,
                         WM_RBUTTONUP);
        }
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(Notifications().empty());
}

}  // namespace
