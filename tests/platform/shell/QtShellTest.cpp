// The Qt backend on Qt's offscreen platform, on real time: timers tick,
// posted messages arrive, a quit or the dialog's end stops the loop, and
// on a platform without trays the tray icon is refused.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdlib>
#include <sstream>

#include "platform/shell/CDialog.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/qt/QtShell.h"
#include "platform/win32.h"

namespace {

class TickingDialog : public CDialog {
public:
    TickingDialog() : CDialog(1) {}
    int ticks = 0;
    int posted = 0;

protected:
    BOOL OnInitDialog() override
    {
        SetTimer(GetSafeHwnd(), 1, 10, nullptr);
        PostMessageW(GetSafeHwnd(), WM_USER, 0, 0);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            ++posted;
        } else if (message == WM_TIMER && ++ticks == 3) {
            PostMessageW(GetSafeHwnd(), WM_CLOSE, 0, 0);
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

class QtShellTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "qt_shell_test";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete application;
        application = nullptr;
    }
    void SetUp() override { pistevo::shell::MessageLoop::Instance().ClearQuit(); }

    static QApplication* application;
    std::ostringstream messages;
    pistevo::shell::QtShell shell{messages};
};

QApplication* QtShellTest::application = nullptr;

TEST_F(QtShellTest, TimersTickAndPostedMessagesArriveUntilTheDialogEnds)
{
    TickingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.ticks, 3);
    EXPECT_EQ(dialog.posted, 1);
}

TEST_F(QtShellTest, AQuitRequestEndsTheLoop)
{
    class QuittingDialog : public CDialog {
    public:
        QuittingDialog() : CDialog(1) {}

    protected:
        BOOL OnInitDialog() override
        {
            PostQuitMessage(4);
            return TRUE;
        }
    } dialog;
    dialog.DoModal();
    EXPECT_EQ(pistevo::shell::MessageLoop::Instance().QuitCode(), 4);
}

// Counts the queued calls (wake-ups) that reach an object.
class QueuedCalls : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall) {
            ++count;
        }
        return QObject::eventFilter(target, event);
    }
};

// Each tick sets its timer again under another id and posts a message to
// itself, as the applet's tick does when it sleeps and wakes.
class ResettingDialog : public CDialog {
public:
    ResettingDialog(QueuedCalls& calls) : CDialog(1), calls(calls) {}
    int ticks = 0;
    int posted = 0;
    int callsAtFirstTick = -1;

protected:
    BOOL OnInitDialog() override
    {
        SetTimer(GetSafeHwnd(), 1, 5, nullptr);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            ++posted;
        } else if (message == WM_TIMER) {
            if (callsAtFirstTick < 0) {
                callsAtFirstTick = calls.count;
            }
            KillTimer(GetSafeHwnd(), wParam);
            SetTimer(GetSafeHwnd(), wParam == 1 ? 2 : 1, 5, nullptr);
            PostMessageW(GetSafeHwnd(), WM_USER, 0, 0);
            if (++ticks == 10) {
                PostMessageW(GetSafeHwnd(), WM_CLOSE, 0, 0);
            }
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    QueuedCalls& calls;
};

TEST_F(QtShellTest, WhatATickSetsOrPostsArrivesWithoutAWakeUp)
{
    QueuedCalls calls;
    shell.installEventFilter(&calls);
    ResettingDialog dialog(calls);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.ticks, 10);
    EXPECT_EQ(dialog.posted, 10);
    EXPECT_EQ(calls.count, dialog.callsAtFirstTick);
}

// A message that Qt's loop hands in (here a Qt timer) while a dialog runs
// inside another's dispatch still wakes the loop.
TEST_F(QtShellTest, AMessageFromQtReachesADialogInsideADispatch)
{
    class InnerDialog : public CDialog {
    public:
        InnerDialog() : CDialog(2) {}

    protected:
        BOOL OnInitDialog() override
        {
            HWND window = GetSafeHwnd();
            QTimer::singleShot(20, [window] { PostMessageW(window, WM_CLOSE, 0, 0); });
            return TRUE;
        }
    };
    class OuterDialog : public CDialog {
    public:
        OuterDialog() : CDialog(1) {}
        INT_PTR inner = 0;

    protected:
        BOOL OnInitDialog() override
        {
            PostMessageW(GetSafeHwnd(), WM_USER, 0, 0);
            return TRUE;
        }
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_USER) {
                InnerDialog dialog;
                inner = dialog.DoModal();
                PostMessageW(GetSafeHwnd(), WM_CLOSE, 0, 0);
            }
            return CDialog::WindowProc(message, wParam, lParam);
        }
    } dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.inner, IDCANCEL);
}

TEST_F(QtShellTest, APlatformWithoutTraysRefusesTheIconQuietly)
{
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V3_SIZE;
    data.uID = 1;
    data.uFlags = NIF_TIP;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
    // A tray that may yet start is worth a line; the offscreen platform's
    // never will.
    EXPECT_EQ(messages.str(), "");
}

}  // namespace
