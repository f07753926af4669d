#pragma once
// The desktop's notification server (org.freedesktop.Notifications on the
// session bus), where one runs or the bus can start one. The applet's
// notices show there, with its icon, rather than as the tray's own balloon,
// which a StatusNotifierItem host would turn into a blinking icon.

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace pistevo::shell {

class DesktopNotifications final : public QObject {
public:
    enum class Urgency : unsigned char { Low = 0, Normal = 1, Critical = 2 };

    struct Notice {
        QString summary;
        QString body;  // plain text
        QImage image;  // may be null
        Urgency urgency = Urgency::Normal;
        int timeoutMs = -1;  // -1: as the server likes
    };

    static bool Available();
    // Shows `notice` in place of the one shown by this object before, so that
    // at most one of them is on the screen. Returns at once: the server's
    // answer, with the id to replace next time, arrives on the event loop.
    void Replace(const Notice& notice);
    // Takes away the notice that Replace showed, if any, once the server has
    // said which it is; a notice still waiting to go out does not go.
    void Close();
    // Shows `notice` beside any other. Returns at once: it is sent on the
    // event loop, once the server has said whether it reads markup.
    void Show(const Notice& notice);
    // Shows `notice` and waits, a few seconds at most, until the server has
    // taken it: for a process about to end. False when no server took it.
    bool ShowNow(const Notice& notice);

private:
    // Calls `send` with whether the server reads markup: at once where it has
    // said so before, else on the event loop once it has answered or failed
    // to (then false, and it is asked again next time).
    void WithMarkup(std::function<void(bool)> send);

    uint shownId = 0;
    std::optional<bool> markup;
    bool awaitingAnswer = false;
    // A notice asked for while the answer to the one before is outstanding:
    // sent with that answer's id, so that it still replaces.
    std::optional<Notice> next;
    // Close() came while the server's answer to a notice was outstanding.
    bool closeWhenAnswered = false;
};

}  // namespace pistevo::shell
