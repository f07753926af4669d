// The applet in a real desktop session (Xvfb, a session bus, dunst) with a
// real tray host of each kind: xfce4-panel, a StatusNotifierItem host that
// draws the icon's menu itself, and trayer, an XEmbed tray where the applet
// draws it. The icon appears, also when the tray starts after the applet; a
// right click opens the menu; "About..." twice gives one notification,
// replaced once; "Exit" removes the icon and ends the run with status 0; a
// file that does not load gives a critical notification and status 1.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "tests/applet/desktop/DesktopTest.h"

namespace {

using Tray = DesktopSession::Tray;

struct TrayCase {
    Tray tray;
    const char* name;
};

void PrintTo(const TrayCase& c, std::ostream* out)
{
    *out << c.name;
}

class TrayDesktopTest : public DesktopTest, public ::testing::WithParamInterface<TrayCase> {
protected:
    void SetUp() override { StartSession(GetParam().tray); }
};

TEST_P(TrayDesktopTest, TheIconItsMenuAboutTwiceAndExit)
{
    ASSERT_TRUE(session->StartTray()) << "the tray did not start";
    StartApplet(sample);
    std::optional<Box> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = Icon()).has_value(); })) << "no icon in the tray";
    if (GetParam().tray == Tray::StatusNotifier) {
        const std::string exported = ExportedMenu();
        EXPECT_NE(exported.find("'About...'"), std::string::npos) << exported;
        EXPECT_NE(exported.find("'Exit'"), std::string::npos) << exported;
    }

    for (int about = 1; about <= 2; ++about) {
        const auto menu = OpenMenu(*icon);
        ASSERT_TRUE(menu) << "no menu after right click " << about;
        // One menu per right click: the host's or the applet's, never both.
        EXPECT_EQ(AppletWindowsShown(), GetParam().tray == Tray::StatusNotifier ? 0 : 2);
        Choose(*menu, true);
        ASSERT_TRUE(WaitFor([&] { return monitor->Calls().size() == static_cast<size_t>(about); }))
            << "About... " << about << " sent " << monitor->Calls().size() << " notifications";
    }
    ASSERT_TRUE(WaitFor([&] { return monitor->Calls().back().answer > 0; }));
    const auto calls = monitor->Calls();
    EXPECT_EQ(calls[0].summary, kAboutTitle);
    EXPECT_EQ(calls[0].replaces, 0);
    EXPECT_GT(calls[0].answer, 0);
    // The second replaces the first, which the server keeps under its id.
    EXPECT_EQ(calls[1].replaces, calls[0].answer);
    EXPECT_EQ(calls[1].answer, calls[0].answer);
    EXPECT_EQ(calls[1].urgency, 1);
    EXPECT_EQ(NotificationsShown(), 1u);

    const auto menu = OpenMenu(*icon);
    ASSERT_TRUE(menu) << "no menu for Exit";
    Choose(*menu, false);
    EXPECT_EQ(applet->Wait(), 0);
    EXPECT_TRUE(WaitFor([&] { return !Icon().has_value(); })) << "the icon stayed after Exit";
    EXPECT_EQ(AppletErr().find(kNoTrayYet), std::string::npos) << AppletErr();
    EXPECT_EQ(monitor->Calls().size(), 2u);
}

TEST_P(TrayDesktopTest, ATrayThatStartsTwoSecondsLateStillGetsTheIcon)
{
    StartApplet(sample);
    ASSERT_TRUE(WaitFor([&] { return AppletErr().find(kNoTrayYet) != std::string::npos; })) << AppletErr();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(session->StartTray()) << "the tray did not start";
    std::optional<Box> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = Icon()).has_value(); })) << "no icon once the tray started";
    const auto menu = OpenMenu(*icon);
    ASSERT_TRUE(menu) << "no menu on the late tray";
    Choose(*menu, false);
    EXPECT_EQ(applet->Wait(), 0);
    // Said once, and only that.
    EXPECT_EQ(AppletErr(), std::string(kNoTrayYet) + "\n");
}

TEST_P(TrayDesktopTest, AFileThatDoesNotLoadGivesACriticalNotificationAndStatusOne)
{
    ASSERT_TRUE(session->StartTray()) << "the tray did not start";
    const std::string broken = std::string(PISTEVO_SOURCE_DIR) + "/tests/applet/fixtures/malformed.xml";
    StartApplet(broken);
    EXPECT_EQ(applet->Wait(), 1);
    const std::string message = broken + ":4: bad parse";
    EXPECT_EQ(AppletErr(), message + "\n");
    const auto calls = monitor->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].urgency, 2);
    EXPECT_EQ(calls[0].summary, "Pistevo");
    EXPECT_EQ(calls[0].body, message);
    EXPECT_TRUE(WaitFor([&] { return NotificationsShown() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Trays, TrayDesktopTest,
                         ::testing::Values(TrayCase{Tray::StatusNotifier, "xfce4_panel"},
                                           TrayCase{Tray::XEmbed, "trayer"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
