// Shell_NotifyIconW checks the record before the backend sees it.

#include <gtest/gtest.h>

#include "platform/shell/recording/RecordingShell.h"
#include "platform/win32.h"

namespace {

TEST(NotifyIconTest, ARecordTooSmallOrAnUnknownMessageNeverReachesTheBackend)
{
    pistevo::shell::RecordingShell shell;
    NOTIFYICONDATAW data{};
    data.uID = 5;
    data.cbSize = NOTIFYICONDATAW_V3_SIZE - 1;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
    data.cbSize = NOTIFYICONDATAW_V3_SIZE;
    EXPECT_FALSE(Shell_NotifyIconW(7, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, nullptr));
    EXPECT_TRUE(shell.Calls().empty());
    EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_TRUE(shell.IconShown());
    EXPECT_EQ(shell.Calls(), std::vector<std::string>{"Icon add id 5 flags 0"});
}

TEST(NotifyIconTest, TheRecordEndsWithTheBalloonIconAfterTheGuid)
{
    // Pointers are 64 bits wide here, so the fields after hWnd and hIcon move.
    EXPECT_EQ(offsetof(NOTIFYICONDATAW, szTip), 40u);
    EXPECT_EQ(NOTIFYICONDATAW_V3_SIZE, 968u);
    EXPECT_EQ(sizeof(NOTIFYICONDATAW), 976u);
}

}  // namespace
