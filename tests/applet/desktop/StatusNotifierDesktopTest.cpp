// The applet with xfce4-panel, a StatusNotifierItem host, where what an
// XEmbed tray never meets comes up: the bar restarts and knows none of the
// items of the one before; the applet runs on Wayland, where Qt makes no
// icon at all while no bar is there; the desktop shows no notifications, and
// "About..." has to show somewhere else.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/applet/desktop/DesktopTest.h"

namespace {

using Tray = DesktopSession::Tray;
using Notices = DesktopSession::Notices;

constexpr char kNoNotices[] = "pistevo: the desktop shows no notifications; notices show in the tray icon's tip";
constexpr char kCreditsStart[] = "Written by the Pistevo developers.";

class StatusNotifierDesktopTest : public DesktopTest {
protected:
    void SetUp() override { StartSession(Tray::StatusNotifier); }
};

// The bar restarts: the icon registers with the new bar's watcher (Qt's
// tray icon does so by itself whenever the watcher's name gets a new owner)
// and comes back with its menu.
TEST_F(StatusNotifierDesktopTest, ABarThatRestartsGetsTheIconAgain)
{
    ASSERT_TRUE(session->StartTray()) << "the tray did not start";
    StartApplet(sample);
    ASSERT_TRUE(WaitFor([&] { return Icon().has_value(); })) << "no icon in the tray";
    session->StopTray();
    ASSERT_TRUE(WaitFor([&] { return !Icon().has_value(); })) << "the icon stayed with the tray gone";
    ASSERT_TRUE(session->StartTray()) << "the tray did not start again";
    std::optional<Box> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = Icon()).has_value(); })) << "no icon in the restarted tray";
    const std::string exported = ExportedMenu();
    EXPECT_NE(exported.find("'Exit'"), std::string::npos) << exported;
    const auto menu = OpenMenu(*icon);
    ASSERT_TRUE(menu) << "no menu in the restarted tray";
    Choose(*menu, false);
    EXPECT_EQ(applet->Wait(), 0);
}

// On Wayland the applet, started before the bar, makes its icon once the
// bar's host has registered, and the bar, restarted, gets it again. The
// applet draws on a Wayland display of its own while the bar draws on the X
// one: the icon and its menu travel over the session bus only.
TEST_F(StatusNotifierDesktopTest, OnWaylandABarThatStartsLateAndRestartsGetsTheIcon)
{
    const std::string missing = DesktopSession::MissingWaylandPrograms();
    if (!missing.empty()) {
        GTEST_SKIP() << "not installed: " << missing;
    }
    ASSERT_TRUE(session->StartWayland()) << "the Wayland compositor did not start";
    StartApplet(sample, session->WaylandEnvironment());
    ASSERT_TRUE(WaitFor([&] { return AppletErr().find(kNoTrayYet) != std::string::npos; })) << AppletErr();

    ASSERT_TRUE(session->StartTray()) << "the tray did not start";
    ASSERT_TRUE(WaitFor([&] { return Icon().has_value(); })) << "no icon once the bar started";
    const std::string exported = ExportedMenu();
    EXPECT_NE(exported.find("'About...'"), std::string::npos) << exported;
    EXPECT_NE(exported.find("'Exit'"), std::string::npos) << exported;

    session->StopTray();
    ASSERT_TRUE(WaitFor([&] { return !Icon().has_value(); })) << "the icon stayed with the bar gone";
    ASSERT_TRUE(session->StartTray()) << "the tray did not start again";
    std::optional<Box> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = Icon()).has_value(); })) << "no icon in the restarted bar";
    const auto menu = OpenMenu(*icon);
    ASSERT_TRUE(menu) << "no menu in the restarted bar";
    Choose(*menu, false);
    EXPECT_EQ(applet->Wait(), 0);
    // Said once, and no warning of Qt's beside it.
    EXPECT_EQ(AppletErr(), std::string(kNoTrayYet) + "\n");
}

class NoNotificationServerTest : public DesktopTest {
protected:
    void SetUp() override { StartSession(Tray::StatusNotifier, Notices::Unavailable); }
};

// Without a notification server Qt's balloon on a StatusNotifierItem is a
// notice sent to no one, and the icon swapped for a stock one meanwhile:
// "About..." shows in the icon's tip instead, the icon staying, for as long
// as the balloon would, no notice is sent, and the applet says once that
// notices go there.
TEST_F(NoNotificationServerTest, AboutShowsInTheIconsTipForAWhileAndIsSaidOnce)
{
    for (const char* method : {"ListNames", "ListActivatableNames"}) {
        const std::string names = session->Run(
            "gdbus call --session --dest org.freedesktop.DBus --object-path "
            "/org/freedesktop/DBus --method org.freedesktop.DBus." +
            std::string(method));
        ASSERT_NE(names.find("org.freedesktop.DBus"), std::string::npos) << method << ": " << names;
        ASSERT_EQ(names.find("org.freedesktop.Notifications"), std::string::npos) << method << ": " << names;
    }
    ASSERT_TRUE(session->StartTray()) << "the tray did not start";
    StartApplet(sample);
    std::optional<Box> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = Icon()).has_value(); })) << "no icon in the tray";
    const auto plainTip = HoverTip(*icon);
    ASSERT_TRUE(plainTip) << "no tip for the icon";
    ASSERT_EQ(ExportedToolTip().find(kAboutTitle), std::string::npos) << ExportedToolTip();

    for (int about = 1; about <= 2; ++about) {
        const auto menu = OpenMenu(*icon);
        ASSERT_TRUE(menu) << "no menu for About... " << about;
        Choose(*menu, true);
        ASSERT_TRUE(WaitFor([&] { return ExportedToolTip().find(kAboutTitle) != std::string::npos; }))
            << "About... " << about << " is not in the tip: " << ExportedToolTip();
        EXPECT_NE(ExportedToolTip().find(kCreditsStart), std::string::npos) << ExportedToolTip();
        // The applet's own icon stays: Qt's balloon on such a bar would put
        // a stock icon in its place for as long as the balloon stands.
        EXPECT_TRUE(Icon().has_value()) << "the icon went with About... " << about;
        // What the bar shows: the title and four lines of credits in place
        // of the tip's three lines.
        const auto aboutTip = HoverTip(*icon);
        ASSERT_TRUE(aboutTip) << "no tip after About... " << about;
        EXPECT_GT(aboutTip->Height(), plainTip->Height());
        if (about == 1) {
            // The balloon's 20 s, with room for a loaded machine.
            ASSERT_TRUE(WaitFor([&] { return ExportedToolTip().find(kAboutTitle) == std::string::npos; },
                                std::chrono::seconds(90)))
                << "About... stayed in the tip: " << ExportedToolTip();
            const auto backTip = HoverTip(*icon);
            ASSERT_TRUE(backTip) << "no tip once About... had gone";
            EXPECT_EQ(backTip->Height(), plainTip->Height());
        }
    }
    EXPECT_EQ(AppletErr(), std::string(kNoNotices) + "\n");
    EXPECT_TRUE(monitor->Calls().empty()) << monitor->Calls().size() << " notifications sent to no server";

    // Still answering: Exit ends the run.
    const auto menu = OpenMenu(*icon);
    ASSERT_TRUE(menu) << "no menu for Exit";
    Choose(*menu, false);
    EXPECT_EQ(applet->Wait(), 0);
}

}  // namespace
