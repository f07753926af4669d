#pragma once
// What the desktop tests share: a session of the test's own with a tray, the
// applet in it, and what a user sees and does there (the icon in the tray,
// its menu, its tip, the notifications). A failing test leaves a screenshot
// in the build tree's test-output/desktop, and the applet's and the tray's
// output on stderr.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "tests/applet/AppletProcess.h"
#include "tests/applet/desktop/DesktopSession.h"
#include "tests/applet/desktop/NotificationMonitor.h"

// Conditions across processes get this long: CI machines may be slow.
constexpr std::chrono::seconds kDeadline{30};

constexpr char kAboutTitle[] = "Orvane Pistevo for LCD Keyboards";
constexpr char kNoTrayYet[] = "pistevo: no system tray yet; the icon appears when one starts";

// Waits for `condition`, checking it every 100 ms, for at most `deadline`.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds deadline = kDeadline);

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

class DesktopTest : public ::testing::Test {
protected:
    // Starts the session, and a monitor of its notifications; skips the test
    // where the session's programs are not installed.
    void StartSession(DesktopSession::Tray tray, DesktopSession::Notices notices = DesktopSession::Notices::Shown);
    void TearDown() override;

    // The applet on `airfields`, its stderr kept; on the X display, or with
    // an environment of the session's.
    void StartApplet(const std::string& airfields);
    void StartApplet(const std::string& airfields, std::map<std::string, std::string> environment);
    std::string AppletErr() const { return session->ReadLog("applet.log"); }

    // The icon in the tray, by its colours; none while it is not there.
    std::optional<Box> Icon() const;
    // Right-clicks the icon and returns the menu that opened once it has
    // stopped changing.
    std::optional<Box> OpenMenu(const Box& icon);
    // "About..." is the menu's first item, "Exit" its last.
    void Choose(const Box& menu, bool first);
    // Points at the icon and returns the tip the tray shows for it.
    std::optional<Box> HoverTip(const Box& icon);

    // The applet's windows on the screen.
    int AppletWindowsShown() const;
    // How many notifications the server shows.
    unsigned NotificationsShown() const;
    // The StatusNotifierItem registered with the bar's watcher, as the bus
    // name and path the watcher lists; empty when none is.
    std::string RegisteredItem() const;
    // The labels of the menu that the registered item exports, or what went
    // wrong on the way.
    std::string ExportedMenu() const;
    // The tip's text that the registered item exports, as gdbus prints it.
    std::string ExportedToolTip() const;

    const std::string sample = std::string(PISTEVO_SOURCE_DIR) + "/examples/Airfields.xml";
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<NotificationMonitor> monitor;
    std::unique_ptr<AppletProcess> applet;

private:
    // The area of the screen's top left that differs from `before` and
    // stays so for a moment, outside the icon (which a tray may light up
    // under the pointer); only pixels `counts` takes are counted.
    std::optional<Box> NewArea(const std::function<void()>& act, const Box& icon,
                               const std::function<bool(uint32_t)>& counts, int minimumWidth, int minimumHeight);
};
