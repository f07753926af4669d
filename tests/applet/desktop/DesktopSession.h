#pragma once
// A desktop of the test's own, as a user logs into one: an Xvfb display, a
// D-Bus session bus, the notification server dunst (or none, where the bus
// offers none to start) and a tray host, either xfce4-panel (a
// StatusNotifierItem host, with only its tray plugin) or trayer (an XEmbed
// tray); on request also a Wayland display (a headless weston) for the applet
// beside the X one. Every program of it, the applet among them, gets the
// display, the bus and XDG directories of a scratch directory, so that
// nothing of the user's own desktop is touched.

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/applet/AppletProcess.h"

class VirtualDisplay;

class DesktopSession {
public:
    enum class Tray { StatusNotifier, XEmbed };
    // Whether the desktop shows notifications: dunst runs, or no server does
    // and the bus has none it could start on demand.
    enum class Notices { Shown, Unavailable };

    // The programs a session with this tray needs that are not installed,
    // with their Debian packages; empty when all are there.
    static std::string MissingPrograms(Tray tray);
    // The same for the Wayland display.
    static std::string MissingWaylandPrograms();

    // Starts the display, the bus and dunst where notices are shown; Ready()
    // says whether they came up.
    explicit DesktopSession(Tray tray, Notices notices = Notices::Shown);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool Ready() const { return ready; }
    // Starts the tray host and waits until it takes icons; false when it did
    // not within a generous deadline.
    bool StartTray();
    // Ends the tray host, as a bar that is restarted ends first.
    void StopTray();
    // The environment the applet runs in.
    std::map<std::string, std::string> Environment() const;
    // Starts a headless Wayland compositor and waits until it takes clients;
    // false when it did not within a generous deadline.
    bool StartWayland();
    // Environment() for a program on the Wayland display instead of the X one.
    std::map<std::string, std::string> WaylandEnvironment() const;
    const std::string& Directory() const { return directory; }

    // Runs a program of the desktop's (xdotool, gdbus) on its display and bus
    // and returns what it printed.
    std::string Run(const std::string& command) const;
    // Starts a program of the session in the background (a shell command
    // line), its output going to the file `log` in Directory().
    void Launch(AppletProcess& process, const std::string& commandLine, const std::string& log);
    std::string ReadLog(const std::string& log) const;
    // 0xRRGGBB per pixel, rows top to bottom.
    std::vector<uint32_t> Grab(int x, int y, int width, int height) const;
    // The whole screen as a PNG; false when it could not be written.
    bool SaveScreenshot(const std::string& path) const;

private:
    bool StartBus(Notices notices);
    std::string WriteBusWithoutNotifications() const;
    bool TrayRunning() const;

    Tray tray;
    std::string directory;
    std::unique_ptr<VirtualDisplay> display;
    std::string busAddress;
    AppletProcess bus{"/bin/sh"};
    AppletProcess notifications{"/bin/sh"};
    AppletProcess host{"/bin/sh"};
    AppletProcess wayland{"/bin/sh"};
    bool ready = false;
};
