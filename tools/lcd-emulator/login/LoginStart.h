#pragma once
// lcd-emulator --autostart on|off: whether the desktop starts the emulator
// when the user logs in, as `pistevo --autostart` does for the applet. "on"
// writes the emulator's autostart entry into the user's autostart folder,
// where it stands over the one the install put in the system's folder turned
// off; "off" removes it again.

#include <iosfwd>
#include <string>

class LoginStart {
public:
  // `entry`: the file to write or remove, by default userEntry().
  explicit LoginStart(bool on, std::string entry = userEntry());

  // 0 when the entry is as asked (saying so on `out`), 1 with the reason on
  // `err` when it could not be written or removed.
  int run(std::ostream& out, std::ostream& err) const;

  // $XDG_CONFIG_HOME/autostart/lcd-emulator.desktop, by default
  // ~/.config/autostart/lcd-emulator.desktop.
  static std::string userEntry();

private:
  int turnOn(std::ostream& out, std::ostream& err) const;
  int turnOff(std::ostream& out, std::ostream& err) const;

  bool on_;
  std::string entry_;
};
