// The applet in a real desktop session (Xvfb, a session bus, dunst) with a
// real tray host of each kind: xfce4-panel, a StatusNotifierItem host that
// draws the icon's menu itself, and trayer, an XEmbed tray where the applet
// draws it. The icon appears, also when the tray starts after the applet; a
// right click opens the menu; "About..." twice gives one notification,
// replaced once; "Exit" removes the icon and ends the run with status 0; a
// file that does not load gives a critical notification and status 1. A
// failing test leaves a screenshot in the build tree's test-output/desktop.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "tests/applet/AppletProcess.h"
#include "tests/applet/desktop/DesktopSession.h"
#include "tests/applet/desktop/NotificationMonitor.h"

namespace {

using Tray = DesktopSession::Tray;

constexpr char kAboutTitle[] = "Orvane Pistevo for LCD Keyboards";
constexpr char kNoTrayYet[] = "pistevo: no system tray yet; the icon appears when one starts";
// Conditions across processes get this long: CI machines may be slow.
constexpr std::chrono::seconds kDeadline{30};

struct Box {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};

template <typename Condition>
bool WaitFor(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// Both trays sit at the top left; the icon is the only thing in them with
// the green of its grass.
constexpr int kTrayWidth = 600;
constexpr int kTrayHeight = 40;

bool Grass(uint32_t pixel)
{
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return g >= 110 && g > r + 40 && g > b + 40;
}

bool Light(uint32_t pixel) { return (pixel >> 16 & 0xFF) >= 0xC0 && (pixel >> 8 & 0xFF) >= 0xC0 && (pixel & 0xFF) >= 0xC0; }

struct TrayCase {
    Tray tray;
    const char* name;
};

void PrintTo(const TrayCase& c, std::ostream* out) { *out << c.name; }

class TrayDesktopTest : public ::testing::TestWithParam<TrayCase> {
protected:
    void SetUp() override
    {
        const std::string missing = DesktopSession::MissingPrograms(GetParam().tray);
        if (!missing.empty()) {
            GTEST_SKIP() << "not installed: " << missing;
        }
        session = std::make_unique<DesktopSession>(GetParam().tray);
        ASSERT_TRUE(session->Ready()) << "the display, the session bus or dunst did not start";
        monitor = std::make_unique<NotificationMonitor>(*session);
        ASSERT_TRUE(monitor->Watching()) << "dbus-monitor did not start";
    }

    void TearDown() override
    {
        if (session && HasFailure()) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(test->test_suite_name()) + "." + test->name();
            std::replace(name.begin(), name.end(), '/', '-');
            const std::string path = std::string(PISTEVO_TEST_OUTPUT_DIR) + "/desktop/" + name + ".png";
            if (session->SaveScreenshot(path)) {
                std::cerr << "screenshot: " << path << "\n";
            }
            std::cerr << "applet's stderr:\n" << session->ReadLog("applet.log") << "tray's output:\n"
                      << session->ReadLog("tray.log");
        }
        applet.reset();
        monitor.reset();
        session.reset();
    }

    void StartApplet(const std::string& airfields)
    {
        auto environment = session->Environment();
        // No emulator in this session: the link keeps trying, as without a keyboard.
        environment["LCD_EMULATOR_SOCKET"] = session->Directory() + "/no-emulator";
        applet = std::make_unique<AppletProcess>("/bin/sh");
        applet->Start({"-c", "exec \"$0\" --airfields \"$1\" 2>'" + session->Directory() + "/applet.log'",
                       PISTEVO_EXECUTABLE, airfields},
                      environment);
    }

    std::string AppletErr() const { return session->ReadLog("applet.log"); }

    std::optional<Box> Icon() const
    {
        const auto pixels = session->Grab(0, 0, kTrayWidth, kTrayHeight);
        Box box{kTrayWidth, kTrayHeight, -1, -1};
        int count = 0;
        for (int y = 0; y < kTrayHeight && !pixels.empty(); ++y) {
            for (int x = 0; x < kTrayWidth; ++x) {
                if (Grass(pixels[static_cast<size_t>(y) * kTrayWidth + x])) {
                    ++count;
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
                }
            }
        }
        // The grass reaches the icon's sides and bottom; the sky above it is
        // part of the icon too.
        if (count < 20) {
            return std::nullopt;
        }
        box.top = std::max(0, box.bottom - box.Width() + 1);
        return box;
    }

    // Right-clicks the icon and returns the menu that opened: the light
    // area that was not on the screen before, outside the icon (which a tray
    // may light up under the pointer), once it has stopped changing.
    std::optional<Box> OpenMenu(const Box& icon)
    {
        constexpr int kWidth = 600;
        constexpr int kHeight = 400;
        const auto before = session->Grab(0, 0, kWidth, kHeight);
        session->Run("xdotool mousemove " + std::to_string(icon.CentreX()) + " " + std::to_string(icon.CentreY()) +
                     " click 3");
        const auto newArea = [&]() -> std::optional<Box> {
            const auto after = session->Grab(0, 0, kWidth, kHeight);
            if (after.size() != before.size()) {
                return std::nullopt;
            }
            Box box{kWidth, kHeight, -1, -1};
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const size_t at = static_cast<size_t>(y) * kWidth + x;
                    const bool onIcon = x <= icon.right + 8 && y <= icon.bottom + 8;
                    if (!onIcon && after[at] != before[at] && Light(after[at])) {
                        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                               std::max(box.bottom, y)};
                    }
                }
            }
            // Two items and a separator: a menu, not a highlight.
            if (box.Width() < 40 || box.Height() < 30) {
                return std::nullopt;
            }
            return box;
        };
        std::optional<Box> menu;
        WaitFor([&] {
            const auto first = newArea();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const auto second = newArea();
            if (first && second && first->left == second->left && first->top == second->top &&
                first->right == second->right && first->bottom == second->bottom) {
                menu = second;
            }
            return menu.has_value();
        });
        return menu;
    }

    // The applet's windows on the screen: on an XEmbed tray its docked icon
    // and whatever popup it has open; on a StatusNotifierItem host none, the
    // host drawing icon and menu.
    int AppletWindowsShown() const
    {
        const std::string windows = session->Run("xdotool search --onlyvisible --pid " + std::to_string(applet->Pid()));
        return static_cast<int>(std::count(windows.begin(), windows.end(), '\n'));
    }

    // "About..." is the menu's first item, "Exit" its last.
    void Choose(const Box& menu, bool first)
    {
        const int y = first ? menu.top + menu.Height() / 4 : menu.bottom - menu.Height() / 4;
        session->Run("xdotool mousemove " + std::to_string(menu.CentreX()) + " " + std::to_string(y) + " click 1");
    }

    unsigned NotificationsShown() const
    {
        const std::string answer = session->Run(
            "gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications "
            "--method org.freedesktop.DBus.Properties.Get org.dunstproject.cmd0 displayedLength");
        std::smatch count;
        static const std::regex kCount(R"(uint32 (\d+))");
        return std::regex_search(answer, count, kCount) ? static_cast<unsigned>(std::stoul(count[1])) : 0;
    }

    // The labels of the menu that the StatusNotifierItem exports.
    std::string ExportedMenu() const
    {
        const std::string items = session->Run(
            "gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher --method "
            "org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems");
        std::smatch item;
        static const std::regex kItem(R"('([^'/]+)(/[^']*)')");
        if (!std::regex_search(items, item, kItem)) {
            return "no item registered: " + items;
        }
        const std::string service = item[1];
        const std::string menuPath = session->Run("gdbus call --session --dest " + service + " --object-path " +
                                                  item[2].str() +
                                                  " --method org.freedesktop.DBus.Properties.Get "
                                                  "org.kde.StatusNotifierItem Menu");
        std::smatch path;
        static const std::regex kPath(R"(objectpath '([^']+)')");
        if (!std::regex_search(menuPath, path, kPath)) {
            return "no menu: " + menuPath;
        }
        return session->Run("gdbus call --session --dest " + service + " --object-path " + path[1].str() +
                            " --method com.canonical.dbusmenu.GetLayout 0 -- -1 '[\"label\"]'");
    }

    const std::string sample = std::string(PISTEVO_SOURCE_DIR) + "/examples/Airfields.xml";
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<NotificationMonitor> monitor;
    std::unique_ptr<AppletProcess> applet;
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

// A StatusNotifierItem host that restarts knows none of the items of the one
// before: the icon registers again and comes back.
TEST_P(TrayDesktopTest, ATrayThatRestartsGetsTheIconAgain)
{
    if (GetParam().tray != Tray::StatusNotifier) {
        GTEST_SKIP() << "an XEmbed icon docks again by itself";
    }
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
                         ::testing::Values(TrayCase{Tray::StatusNotifier, "xfce4_panel"}, TrayCase{Tray::XEmbed, "trayer"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
