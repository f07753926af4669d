#pragma once
// pistevo --autostart on|off: whether the desktop starts the applet when the
// user logs in. "on" writes the applet's autostart entry into the user's
// autostart folder, where it stands over the entry that the install put in
// the system's folder turned off; "off" removes it again.

#include <iosfwd>
#include <string>

class AutostartMode {
public:
    // `entry`: the file to write or remove, by default UserEntry().
    explicit AutostartMode(bool on, std::string entry = UserEntry());

    // 0 when the entry is as asked (saying so on `out`), 1 with the reason
    // on `err` when it could not be written or removed.
    int Run(std::ostream& out, std::ostream& err) const;

    // $XDG_CONFIG_HOME/autostart/pistevo.desktop, by default
    // ~/.config/autostart/pistevo.desktop.
    static std::string UserEntry();

private:
    int TurnOn(std::ostream& out, std::ostream& err) const;
    int TurnOff(std::ostream& out, std::ostream& err) const;

    bool m_on;
    std::string m_entry;
};
