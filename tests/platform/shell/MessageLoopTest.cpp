// The message loop on the virtual clock: posted order, timers, the quit
// request and the end of a modal run, through the calls of the shell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/VirtualClock.h"
#include "platform/shell/CDialog.h"
#include "platform/shell/recording/RecordingShell.h"
#include "platform/win32.h"

namespace {

// A dialog that writes down what reaches it, with the tick of each message.
class LogDialog : public CDialog {
public:
    LogDialog() : CDialog(1) {}

    std::vector<std::string> log;
    // Runs inside OnInitDialog: the window exists, but what the hook posts is dispatched only
    // after it returns.
    std::function<void(LogDialog&)> onInit;

protected:
    BOOL OnInitDialog() override
    {
        log.push_back("init");
        if (onInit) {
            onInit(*this);
        }
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Times are counted from the clock's start, so a timer set at init with a period of 30
        // first logs "at 30" whatever value the clock starts from.
        const std::string at = " at " + std::to_string(GetTickCount() - pistevo::VirtualClock::kDefaultStart);
        if (message == WM_TIMER) {
            log.push_back("timer " + std::to_string(wParam) + at);
        } else if (message == WM_USER) {
            log.push_back("user " + std::to_string(wParam) + at);
        } else if (message == WM_DESTROY) {
            log.push_back("destroy");
        }
        // The base class still gets each message. WM_CLOSE is not logged here, and the base's
        // handling of it ends the run with IDCANCEL.
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// Members are destroyed in reverse order, so the dialog goes before the shell and the clock it
// runs on.
class MessageLoopTest : public ::testing::Test {
protected:
    pistevo::VirtualClock clock;
    pistevo::shell::RecordingShell shell;
    LogDialog dialog;
};

TEST_F(MessageLoopTest, TimersFireEveryPeriodOnTheVirtualClock)
{
    dialog.onInit = [](LogDialog& d) {
        SetTimer(d.GetSafeHwnd(), 7, 30, nullptr);
        SetTimer(d.GetSafeHwnd(), 8, 45, nullptr);
    };
    // `ticks` counts steps of the clock, not timer messages: the steps end at 30, 45, 60 and 90,
    // and both timers fall due at 90. The fourth call therefore comes after five timer messages,
    // and the close follows them.
    shell.OnIdle([this](int ticks) {
        if (ticks == 4) {
            PostMessageW(dialog.GetSafeHwnd(), WM_CLOSE, 0, 0);
        }
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "timer 7 at 30", "timer 8 at 45", "timer 7 at 60",
                                                    "timer 7 at 90", "timer 8 at 90", "destroy"}));
    EXPECT_FALSE(shell.RanAway());
}

TEST_F(MessageLoopTest, PostedMessagesComeInOrderBeforeTheNextTimer)
{
    dialog.onInit = [](LogDialog& d) {
        SetTimer(d.GetSafeHwnd(), 1, 30, nullptr);
        PostMessageW(d.GetSafeHwnd(), WM_USER, 1, 0);
        PostMessageW(d.GetSafeHwnd(), WM_USER, 2, 0);
    };
    // The first step has brought the clock to 30 and the timer's message has been handled, so
    // message 3 is logged at 30, ahead of the close posted after it.
    shell.OnIdle([this](int ticks) {
        if (ticks == 1) {
            PostMessageW(dialog.GetSafeHwnd(), WM_USER, 3, 0);
            PostMessageW(dialog.GetSafeHwnd(), WM_CLOSE, 0, 0);
        }
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "user 1 at 0", "user 2 at 0", "timer 1 at 30",
                                                    "user 3 at 30", "destroy"}));
}

TEST_F(MessageLoopTest, AQuitRequestedDuringInitEndsTheRunAfterWhatWasPostedBefore)
{
    dialog.onInit = [](LogDialog& d) {
        SetTimer(d.GetSafeHwnd(), 1, 30, nullptr);
        PostMessageW(d.GetSafeHwnd(), WM_USER, 1, 0);
        // The quit request does not overtake message 1, which was posted earlier, but it does end
        // the run before the timer's first beat at 30. DoModal still answers IDCANCEL; the code 3
        // is kept by the message loop.
        PostQuitMessage(3);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "user 1 at 0", "destroy"}));
    EXPECT_EQ(pistevo::shell::MessageLoop::Instance().QuitCode(), 3);
}

TEST_F(MessageLoopTest, AKilledTimerStopsAndABusyLoopGetsOneTickForManyPeriods)
{
    dialog.onInit = [](LogDialog& d) { SetTimer(d.GetSafeHwnd(), 1, 30, nullptr); };
    shell.OnIdle([this](int ticks) {
        if (ticks == 1) {
            // The clock goes from 30 to 130, past the beats at 60, 90 and 120, yet only one
            // message comes, at 130.
            clock.Advance(100);  // the loop was busy for three periods
        } else if (ticks == 2) {
            KillTimer(dialog.GetSafeHwnd(), 1);
            // Set at 130 with a period of 10, so it fires at 140.
            SetTimer(dialog.GetSafeHwnd(), 2, 10, nullptr);
        } else if (ticks == 3) {
            PostMessageW(dialog.GetSafeHwnd(), WM_CLOSE, 0, 0);
        }
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.log,
              (std::vector<std::string>{"init", "timer 1 at 30", "timer 1 at 130", "timer 2 at 140", "destroy"}));
}

// A timer dispatched late keeps the beat it was set on, so that the backend's
// own timer can go on repeating; the beats it missed are not made up.
TEST_F(MessageLoopTest, ALateTimerKeepsItsBeat)
{
    dialog.onInit = [](LogDialog& d) { SetTimer(d.GetSafeHwnd(), 1, 30, nullptr); };
    shell.OnIdle([this](int ticks) {
        if (ticks == 1) {
            // From 30 to 70: the beat due at 60 is dispatched at 70, and the next still comes at
            // 90, not at 100.
            clock.Advance(40);  // the loop wakes 10 ms after the beat at 60
        } else if (ticks == 3) {
            // From 90 to 165: the beats at 120 and 150 give one message, and the next comes at
            // 180, not at 195.
            clock.Advance(75);  // and 15 ms after the one at 150, one missed
        } else if (ticks == 5) {
            PostMessageW(dialog.GetSafeHwnd(), WM_CLOSE, 0, 0);
        }
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "timer 1 at 30", "timer 1 at 70", "timer 1 at 90",
                                                    "timer 1 at 165", "timer 1 at 180", "destroy"}));
}

TEST_F(MessageLoopTest, ALoopThatNothingCanEndStopsAndSaysSo)
{
    // No timer, posted message or quit request exists here, so the recording shell ends the run
    // itself and reports it through RanAway. The dialog is still destroyed in the usual way.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(shell.RanAway());
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "destroy"}));
}

TEST_F(MessageLoopTest, AWindowThatIsGoneTakesNoMessagesOrTimers)
{
    HWND gone = nullptr;
    // The handle is taken while the window exists; after DoModal it names a destroyed window,
    // which is what the calls below need.
    dialog.onInit = [&gone](LogDialog& d) { gone = d.GetSafeHwnd(); };
    PostQuitMessage(0);
    dialog.DoModal();
    EXPECT_FALSE(PostMessageW(gone, WM_USER, 0, 0));
    EXPECT_EQ(SetTimer(gone, 1, 30, nullptr), 0u);
    EXPECT_FALSE(ShowWindow(gone, SW_SHOW));
}

TEST_F(MessageLoopTest, ADialogIsShownOnceInitialisedAndShowWindowAnswersThePreviousVisibility)
{
    std::vector<BOOL> answers;
    dialog.onInit = [&answers](LogDialog& d) { answers.push_back(IsWindowVisible(d.GetSafeHwnd())); };
    // ShowWindow answers whether the window was visible before the call: TRUE for the first hide,
    // FALSE for the second. The quit at the end keeps this to one round, so exactly five answers
    // are gathered.
    shell.OnIdle([&](int) {
        const HWND window = dialog.GetSafeHwnd();
        answers.push_back(IsWindowVisible(window));
        answers.push_back(ShowWindow(window, SW_HIDE));
        answers.push_back(ShowWindow(window, SW_HIDE));
        answers.push_back(IsWindowVisible(window));
        PostQuitMessage(0);
    });
    dialog.DoModal();
    EXPECT_EQ(answers, (std::vector<BOOL>{FALSE, TRUE, TRUE, FALSE, FALSE}));
}

}  // namespace
