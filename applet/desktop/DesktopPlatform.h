#pragma once
// Which of Qt's platforms the applet runs on. The desktop's own (Wayland,
// X11) comes first, and "offscreen" always last, so that a display that
// cannot be opened (a stale DISPLAY, a WAYLAND_DISPLAY with no compositor
// behind it) makes Qt fall back to running without one instead of aborting.
// The applet then drives the keyboards all the same, without a tray icon,
// and says so in one line of its own.

#include <optional>
#include <string>

class DesktopPlatform {
public:
    // The platform list for the environment's QT_QPA_PLATFORM (the user's
    // own choice, kept in front), WAYLAND_DISPLAY and DISPLAY; unset and
    // empty values alike count as absent.
    static std::string PlatformList(const char* chosen, const char* waylandDisplay, const char* x11Display);

    // Sets QT_QPA_PLATFORM from the environment. Before QApplication.
    static void Choose();

    // Qt complains in several lines of its own about each platform that
    // cannot reach its display; while one of these lives (around the
    // QApplication's construction), Qt's messages are dropped.
    class QuietStart {
    public:
        QuietStart();
        ~QuietStart();
        QuietStart(const QuietStart&) = delete;
        QuietStart& operator=(const QuietStart&) = delete;
    };

    // After QApplication: the displays that were named but could not be
    // opened ("wayland-1", ":87", or both joined with " or "); nothing when
    // Qt runs on a desktop or none was named.
    static std::optional<std::string> Unreachable();
};
