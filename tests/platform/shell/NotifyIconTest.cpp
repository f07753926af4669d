// Shell_NotifyIconW and its companions check their arguments before the
// backend sees them.

#include <gtest/gtest.h>

#include "platform/shell/recording/RecordingShell.h"
#include "platform/win32.h"

HINSTANCE ShellTestResources();

namespace {

TEST(NotifyIconTest, ARecordTooSmallOrAnUnknownMessageNeverReachesTheBackend)
{
    pistevo::shell::RecordingShell shell;
    NOTIFYICONDATAW data{};
    data.uID = 5;
    // One byte short of the version 3 record is the largest size that must still be refused;
    // raising it to NOTIFYICONDATAW_V3_SIZE below makes the same record acceptable.
    data.cbSize = NOTIFYICONDATAW_V3_SIZE - 1;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
    data.cbSize = NOTIFYICONDATAW_V3_SIZE;
    // The size is valid by now, so the unknown message alone causes this refusal.
    EXPECT_FALSE(Shell_NotifyIconW(7, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, nullptr));
    EXPECT_TRUE(shell.Calls().empty());
    // The same record now goes through, which shows that the refusals above came from the
    // arguments and not from a backend that refuses every icon.
    EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_TRUE(shell.IconShown());
    EXPECT_EQ(shell.Calls(), std::vector<std::string>{"Icon add id 5 flags 0"});
}

TEST(NotifyIconTest, AMenuForAWindowThatDoesNotExistOrNoMenuNeverReachesTheBackend)
{
    pistevo::shell::RecordingShell shell;
    HMENU menu = LoadMenuW(ShellTestResources(), MAKEINTRESOURCEW(1));
    ASSERT_NE(menu, nullptr);
    HWND unknown = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5A5A));
    // The submenu is real here, so only the unknown window can cause the failure.
    EXPECT_FALSE(Shell_NotifyIconMenu(unknown, 128, GetSubMenu(menu, 0)));
    EXPECT_FALSE(Shell_NotifyIconMenu(unknown, 128, nullptr));
    EXPECT_TRUE(shell.Calls().empty());
    DestroyMenu(menu);
}

TEST(NotifyIconTest, ACriticalNotificationNeedsATitleAndAText)
{
    pistevo::shell::RecordingShell shell;
    // A missing title and a missing text are each tried alone. Neither call may leave a line, so
    // the recording below holds just the two complete calls, and the last argument decides whether
    // "(run ends)" appears.
    EXPECT_FALSE(ShowCriticalNotification(nullptr, u"text", nullptr, TRUE));
    EXPECT_FALSE(ShowCriticalNotification(u"Pistevo", nullptr, nullptr, TRUE));
    EXPECT_TRUE(ShowCriticalNotification(u"Pistevo", u"pistevo: already running", nullptr, TRUE));
    EXPECT_TRUE(ShowCriticalNotification(u"Pistevo", u"pistevo: cannot watch", nullptr, FALSE));
    EXPECT_EQ(shell.Calls(), (std::vector<std::string>{
                                 "Critical notification (run ends) Pistevo: pistevo: already running",
                                 "Critical notification Pistevo: pistevo: cannot watch",
                             }));
}

TEST(NotifyIconTest, TheRecordEndsWithTheBalloonIconAfterTheGuid)
{
    // Pointers are 64 bits wide here, so the fields after hWnd and hIcon move.
    EXPECT_EQ(offsetof(NOTIFYICONDATAW, szTip), 40u);
    // The version 3 size stops where hBalloonIcon begins: that 8-byte handle makes up the
    // difference, 968 + 8 = 976.
    EXPECT_EQ(NOTIFYICONDATAW_V3_SIZE, 968u);
    EXPECT_EQ(sizeof(NOTIFYICONDATAW), 976u);
}

}  // namespace
