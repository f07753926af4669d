/*
 * Drives the applet on a private desktop the way a user does, with the pointer, and finds out what
 * happened by comparing pixels and asking the session bus. StartSession() comes first, since the
 * other steps use its session, then StartApplet(). Icon() finds the tray icon by colour, and its
 * box tells OpenMenu() and HoverTip() where to point; both leave it to NewArea() to find what
 * appeared. The box of a menu in turn tells Choose() where to click. After a failure, TearDown()
 * keeps a screenshot and prints the logs.
 */
#include "tests/applet/desktop/DesktopTest.h"

#include <algorithm>
#include <iostream>
#include <regex>
#include <thread>
#include <vector>

namespace {

// Both trays sit at the top left; the icon is the only thing in them with
// the green of its grass.
constexpr int kTrayWidth = 600;
constexpr int kTrayHeight = 40;
// Menus and tips open below the tray, within this.
constexpr int kPopupWidth = 900;
constexpr int kPopupHeight = 400;

// Green has to be at least 110 and more than 40 above both others: (60, 140, 60) counts, while
// (100, 130, 60) does not, as 130 is not above 140.
bool Grass(uint32_t pixel)
{
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return g >= 110 && g > r + 40 && g > b + 40;
}

// All three channels must reach 0xC0: 0xF0F0F0 is light, 0xFFFF80 is not.
bool Light(uint32_t pixel)
{
    return (pixel >> 16 & 0xFF) >= 0xC0 && (pixel >> 8 & 0xFF) >= 0xC0 && (pixel & 0xFF) >= 0xC0;
}

// Two missing boxes do not count as the same, so NewArea() goes on waiting while nothing has
// appeared.
bool SameBox(const std::optional<Box>& a, const std::optional<Box>& b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// A skip or a failed assertion leaves this function but not the test that called it. The caller
// has to check for both before it goes on, as `session` may be null or not ready.
void DesktopTest::StartSession(DesktopSession::Tray tray, DesktopSession::Notices notices)
{
    const std::string missing = DesktopSession::MissingPrograms(tray);
    if (!missing.empty()) {
        GTEST_SKIP() << "not installed: " << missing;
    }
    session = std::make_unique<DesktopSession>(tray, notices);
    ASSERT_TRUE(session->Ready()) << "the display, the session bus or dunst did not start";
    // The monitor needs the session's bus, and it watches before the applet starts so that an
    // early notification is not missed.
    monitor = std::make_unique<NotificationMonitor>(*session);
    ASSERT_TRUE(monitor->Watching()) << "dbus-monitor did not start";
}

void DesktopTest::TearDown()
{
    // The screenshot and the logs need the session, so they are taken before the resets below.
    // These end the applet and the monitor ahead of the bus and display they use.
    if (session && HasFailure()) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        // Names of parameterised tests contain slashes, which would be read as folders:
        // Trays/Menu.Opens/0 becomes Trays-Menu.Opens-0.
        std::replace(name.begin(), name.end(), '/', '-');
        const std::string path = std::string(PISTEVO_TEST_OUTPUT_DIR) + "/desktop/" + name + ".png";
        if (session->SaveScreenshot(path)) {
            std::cerr << "screenshot: " << path << "\n";
        }
        std::cerr << "applet's stderr:\n"
                  << session->ReadLog("applet.log") << "tray's output:\n"
                  << session->ReadLog("tray.log");
    }
    applet.reset();
    monitor.reset();
    session.reset();
}

void DesktopTest::StartApplet(const std::string& airfields)
{
    StartApplet(airfields, session->Environment());
}

void DesktopTest::StartApplet(const std::string& airfields, std::map<std::string, std::string> environment)
{
    // No emulator in this session: the link keeps trying, as without a keyboard.
    environment["LCD_EMULATOR_SOCKET"] = session->Directory() + "/no-emulator";
    applet = std::make_unique<AppletProcess>("/bin/sh");
    // The two paths reach the shell as $0 and $1, so blanks or quotes in them need no escaping.
    // `exec` makes the process started here the applet itself, which AppletWindowsShown() relies
    // on when it searches by process ID.
    applet->Start({"-c", "exec \"$0\" --airfields \"$1\" 2>'" + session->Directory() + "/applet.log'",
                   PISTEVO_EXECUTABLE, airfields},
                  environment);
}

// Draws a box around the grass pixels in the tray's corner. The box starts inside out, so that the
// first match sets all four sides. Fewer than 20 matches, or a failed grab, mean that there is no
// icon.
std::optional<Box> DesktopTest::Icon() const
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
    // The icon is taken to be square, its width known from the grass: with the bottom at row 31
    // and a width of 24, the top is 31 - 24 + 1 = 8.
    box.top = std::max(0, box.bottom - box.Width() + 1);
    return box;
}

// Grabs the screen, performs `act` and returns the box around the pixels that differ from before
// and satisfy `counts`. It is accepted once two looks 300 ms apart agree, so that a menu still
// opening or fading in is not measured too early. Nothing is returned if no area of the minimum
// size settles in time.
std::optional<Box> DesktopTest::NewArea(const std::function<void()>& act, const Box& icon,
                                        const std::function<bool(uint32_t)>& counts, int minimumWidth,
                                        int minimumHeight)
{
    const auto before = session->Grab(0, 0, kPopupWidth, kPopupHeight);
    act();
    const auto changed = [&]() -> std::optional<Box> {
        const auto after = session->Grab(0, 0, kPopupWidth, kPopupHeight);
        if (after.size() != before.size()) {
            return std::nullopt;
        }
        Box box{kPopupWidth, kPopupHeight, -1, -1};
        for (int y = 0; y < kPopupHeight; ++y) {
            for (int x = 0; x < kPopupWidth; ++x) {
                const size_t at = static_cast<size_t>(y) * kPopupWidth + x;
                // Leaves out everything from the screen's corner to 8 pixels past the icon,
                // because the tray may highlight the icon under the pointer. For an icon ending at
                // (31, 31), changes up to (39, 39) are ignored.
                const bool onIcon = x <= icon.right + 8 && y <= icon.bottom + 8;
                if (!onIcon && after[at] != before[at] && counts(after[at])) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                           std::max(box.bottom, y)};
                }
            }
        }
        if (box.Width() < minimumWidth || box.Height() < minimumHeight) {
            return std::nullopt;
        }
        return box;
    };
    std::optional<Box> area;
    WaitFor([&] {
        const auto first = changed();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto second = changed();
        if (SameBox(first, second)) {
            area = second;
        }
        return area.has_value();
    });
    return area;
}

// Button 3 is the right one. The pointer stays on the icon, where the click was made.
std::optional<Box> DesktopTest::OpenMenu(const Box& icon)
{
    const auto click = [&] {
        session->Run("xdotool mousemove " + std::to_string(icon.CentreX()) + " " + std::to_string(icon.CentreY()) +
                     " click 3");
    };
    // Two items and a separator, light: a menu, not a highlight.
    return NewArea(click, icon, Light, 40, 30);
}

std::optional<Box> DesktopTest::HoverTip(const Box& icon)
{
    // Away first, so that no tip of before is left, and still for a moment.
    session->Run("xdotool mousemove 1500 1000");
    // NewArea() sees differences only. An old tip still on screen would be part of its first
    // picture, and the same tip shown again would go unnoticed.
    const auto nothingMoves = [this] {
        const auto first = session->Grab(0, 0, kPopupWidth, kPopupHeight);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return session->Grab(0, 0, kPopupWidth, kPopupHeight) == first;
    };
    if (!WaitFor(nothingMoves)) {
        return std::nullopt;
    }
    const auto point = [&] {
        // A tip shows for a pointer that moves onto the icon and rests.
        session->Run("xdotool mousemove " + std::to_string(icon.CentreX()) + " " + std::to_string(icon.CentreY()) +
                     " sleep 0.2 mousemove_relative 1 1");
    };
    // A line of text at least.
    return NewArea(
        point, icon, [](uint32_t) { return true; }, 40, 10);
}

// xdotool prints one window ID per line, so the line ends are the count. The applet must have been
// started, as its process ID is used.
int DesktopTest::AppletWindowsShown() const
{
    const std::string windows = session->Run("xdotool search --onlyvisible --pid " + std::to_string(applet->Pid()));
    return static_cast<int>(std::count(windows.begin(), windows.end(), '\n'));
}

// Aims a quarter of the height in from the top or bottom, the middle of an item where two share
// the menu. For rows 40 to 99, 60 high, that is row 55 for the first and row 84 for the last.
void DesktopTest::Choose(const Box& menu, bool first)
{
    const int y = first ? menu.top + menu.Height() / 4 : menu.bottom - menu.Height() / 4;
    session->Run("xdotool mousemove " + std::to_string(menu.CentreX()) + " " + std::to_string(y) + " click 1");
}

// Asks dunst itself, whose reply holds a text such as "uint32 2". Without a match the result is 0,
// so a dunst that does not answer looks the same as one showing nothing.
unsigned DesktopTest::NotificationsShown() const
{
    const std::string answer = session->Run(
        "gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications "
        "--method org.freedesktop.DBus.Properties.Get org.dunstproject.cmd0 displayedLength");
    std::smatch count;
    static const std::regex kCount(R"(uint32 (\d+))");
    return std::regex_search(answer, count, kCount) ? static_cast<unsigned>(std::stoul(count[1])) : 0;
}

// Takes the first quoted entry of the form NAME/PATH, such as ':1.42/StatusNotifierItem', and
// returns it without the quotes, or an empty string when there is none.
std::string DesktopTest::RegisteredItem() const
{
    const std::string items = session->Run(
        "gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher --method "
        "org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems");
    std::smatch item;
    static const std::regex kItem(R"('([^'/]+/[^']*)')");
    return std::regex_search(items, item, kItem) ? item[1].str() : std::string();
}

namespace {

// An item's property as gdbus prints it, from "NAME/PATH".
std::string ItemProperty(const DesktopSession& session, const std::string& item, const std::string& property)
{
    // Splits at the first slash, which stays with the path: ":1.42/StatusNotifierItem" gives
    // ":1.42" and "/StatusNotifierItem".
    const size_t slash = item.find('/');
    return session.Run("gdbus call --session --dest " + item.substr(0, slash) + " --object-path " + item.substr(slash) +
                       " --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem " + property);
}

}  // namespace

// Goes from the registered item to its Menu property, and from the object path found there to the
// menu's layout. A step that fails returns a sentence in place of the layout, so that a test
// comparing the text shows where it stopped.
std::string DesktopTest::ExportedMenu() const
{
    const std::string item = RegisteredItem();
    if (item.empty()) {
        return "no item registered";
    }
    const std::string menuPath = ItemProperty(*session, item, "Menu");
    std::smatch path;
    static const std::regex kPath(R"(objectpath '([^']+)')");
    if (!std::regex_search(menuPath, path, kPath)) {
        return "no menu: " + menuPath;
    }
    // Asks for the tree below the root, item 0, to any depth (-1) with the labels alone. The
    // double dash keeps gdbus from reading -1 as an option.
    return session->Run("gdbus call --session --dest " + item.substr(0, item.find('/')) + " --object-path " +
                        path[1].str() + " --method com.canonical.dbusmenu.GetLayout 0 -- -1 '[\"label\"]'");
}

std::string DesktopTest::ExportedToolTip() const
{
    const std::string item = RegisteredItem();
    return item.empty() ? "no item registered" : ItemProperty(*session, item, "ToolTip");
}
